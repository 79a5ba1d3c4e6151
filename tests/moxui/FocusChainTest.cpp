// Tab order: reading order, and the stops that place themselves first or after another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moxui/ui/FocusChain.h"
#include "moxui/ui/OS_Window.h"
#include "moxui/ui/UI_Node.h"

namespace {

using moxui::ui::FocusChain;
using moxui::ui::OS_Window;
using moxui::ui::UI_Node;
using Kind = UI_Node::TabPlacement::Kind;

class Stop : public UI_Node {
public:
    bool UI_WantsFocus() const override { return true; }
    TabPlacement UI_GetTabPlacement() const override { return placement; }
    TabPlacement placement;
};

struct Window {
    Window() {
        window->UI_SetGlobalStructureRect({0, 0, 300, 300});
        // a, b and c one under the other; d at the top right, so first in reading order.
        const std::pair<const char*, moxcore::geom::RectF> stops[] = {{"a", {10, 40, 50, 20}},
                                                                      {"b", {10, 80, 50, 20}},
                                                                      {"c", {10, 120, 50, 20}},
                                                                      {"d", {200, 10, 50, 20}}};
        for (const auto& [id, rect] : stops) {
            boost::intrusive_ptr<Stop> stop(new Stop);
            stop->SetID(id);
            stop->UI_SetLocalRectF(rect);
            window->AddChild(stop);
        }
    }
    Stop& Get(const char* id) { return dynamic_cast<Stop&>(*window->GetNodeForID(id)); }
    std::vector<std::string> Order() const {
        std::vector<std::string> ids;
        for (UI_Node* stop : FocusChain(*window).TabStops()) {
            ids.push_back(stop->GetID());
        }
        return ids;
    }
    boost::intrusive_ptr<OS_Window> window{new OS_Window};
};

TEST(FocusChainPlacement, AStopComesFirstOrRightAfterTheOneItNames) {
    struct Case {
        const char* name;
        Kind kind;
        const char* after;   // for kAfter
        const char* hidden;  // a stop hidden first, or null
        std::vector<std::string> order;
    } cases[] = {
        {"reading order", Kind::kReadingOrder, nullptr, nullptr, {"d", "a", "b", "c"}},
        {"after a stop below it", Kind::kAfter, "b", nullptr, {"a", "b", "d", "c"}},
        {"after the last stop", Kind::kAfter, "c", nullptr, {"a", "b", "c", "d"}},
        {"first", Kind::kFirst, nullptr, nullptr, {"d", "a", "b", "c"}},
        {"after a hidden stop: reading order", Kind::kAfter, "b", "b", {"d", "a", "c"}},
        {"after itself: reading order", Kind::kAfter, "d", nullptr, {"d", "a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.Get("d").placement = {c.kind, c.after != nullptr ? &w.Get(c.after) : nullptr};
        if (c.hidden != nullptr) {
            w.Get(c.hidden).UI_Hide(true);
        }
        EXPECT_EQ(w.Order(), c.order);
    }
    // A stop placed first that reading order puts last moves to the front.
    Window w;
    w.Get("c").placement = {Kind::kFirst, nullptr};
    EXPECT_EQ(w.Order(), (std::vector<std::string>{"c", "d", "a", "b"}));
    // Tab itself follows the placed order, round the end.
    w.Get("d").placement = {Kind::kAfter, &w.Get("a")};
    const FocusChain chain(*w.window);
    EXPECT_EQ(chain.Next(&w.Get("a"), false), &w.Get("d"));
    EXPECT_EQ(chain.Next(&w.Get("d"), false), &w.Get("b"));
    EXPECT_EQ(chain.Next(&w.Get("b"), true), &w.Get("d"));
    EXPECT_EQ(chain.Next(&w.Get("b"), false), &w.Get("c")) << "round the end to the first";
}

}  // namespace
