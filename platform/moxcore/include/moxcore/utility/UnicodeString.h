#pragma once

#include <string>
#include <string_view>

namespace moxcore::utility {

// Conversions between 8-bit text and the UTF-16 strings used for every user-visible text.
//
// Invalid input is replaced, never rejected: each ill-formed UTF-8 sequence (stray continuation
// byte, truncated sequence, overlong form, surrogate code point, value above U+10FFFF) becomes
// one U+FFFD, and each unpaired UTF-16 surrogate becomes U+FFFD in UTF-8. A sequence is a lead
// byte with the continuation bytes that follow it, up to the length the lead byte claims
// ("\xE0\x80\xAF" is one overlong sequence, one U+FFFD); a byte that can lead nothing (a
// continuation byte, F8..FF) is a sequence of its own. Callers that must refuse bad input ask
// IsValidUTF8 first.

std::u16string UTF8to16(std::string_view utf8);
std::string UTF16to8(std::u16string_view utf16);

// True when the bytes are well-formed UTF-8 (no replacement would be needed).
bool IsValidUTF8(std::string_view bytes);

// ASCII only: bytes above 0x7F become U+FFFD, code units above 0x7F become '?'.
std::u16string AsciiToUTF16(std::string_view ascii);
std::string UTF16ToAscii(std::u16string_view utf16);

// File system names are bytes. They travel as UTF-16 where every byte that is not part of valid
// UTF-8 becomes the lone surrogate U+DC80 + (byte - 0x80), so a name converts back to exactly
// its bytes. DisplayText turns such escapes into U+FFFD for showing.
std::u16string PathBytesToUTF16(std::string_view bytes);
std::string UTF16ToPathBytes(std::u16string_view utf16);
std::u16string DisplayText(std::u16string_view utf16);

}  // namespace moxcore::utility
