// URL helpers: escaping text for a URL's query and telling which links the app may open.
//
// `EscapeURL` percent-encodes the UTF-8 bytes of `text`: letters, digits and "-", "_", ".", "~"
// stay as they are, a space becomes "+", every other byte becomes "%" and two upper-case hex
// digits ("+" itself gives "%2B", a line feed "%0A"). Callers that need spaces as "%20" replace
// the "+" signs of the result.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class Url {
public:
    static std::string EscapeURL(std::string_view text);
    // The scheme before the first ":", lower-cased; empty when the text has no valid scheme
    // (a letter, then letters, digits, "+", "-" or ".").
    static std::string Scheme(std::string_view url);
    // Links the app hands to the device: "http://host...", "https://host..." and "mailto:...".
    // Anything else (file:, javascript:, a bare path, an embedded NUL) is refused.
    static bool IsOpenable(std::string_view url);
};

}  // namespace platform
