/*
 * Builds each event's line by joining fixed keys with converted values, then hands it to one
 * writer. The keys are joined by hand, as a QJsonObject would sort them; only free text goes
 * through Qt's JSON writer.
 */
#include "QtJsonLines.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

namespace qthost::lines {

namespace {

// A text as a JSON string, quotes included.
QByteArray Text(const QString& text) {
    // The text is wrapped in a one-element array and the brackets are cut off: a"b becomes
    // ["a\"b"], then "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray Text(const std::string& utf8) {
    return Text(QString::fromStdString(utf8));
}

void Write(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

void Tick(long long n) {
    Write("{\"event\":\"tick\",\"n\":" + QByteArray::number(n) + "}");
}

void Import(const examplehost::ImportRecord& record) {
    QByteArray line = "{\"event\":\"import\",\"server\":";
    // An absent server is written as a bare null, which a reader can tell from an empty string.
    line += record.server ? Text(*record.server) : QByteArray("null");
    line += ",\"project\":" + Text(record.project) + ",\"sources\":[";
    for (std::size_t i = 0; i < record.sources.size(); ++i) {
        line += i == 0 ? "" : ",";
        line += "{\"id\":" + Text(record.sources[i].id) +
                ",\"name\":" + Text(record.sources[i].name) + "}";
    }
    Write(line + "]}");
}

void Alert(const QString& title, const QString& message) {
    Write("{\"event\":\"alert\",\"title\":" + Text(title) + ",\"message\":" + Text(message) + "}");
}

void Exit(std::size_t openProjects) {
    Write("{\"event\":\"exit\",\"open_projects\":" +
          QByteArray::number(static_cast<qulonglong>(openProjects)) + "}");
}

}  // namespace qthost::lines
