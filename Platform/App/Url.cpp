/*
 * Encodes text for URLs and decides which links may be opened. IsOpenable builds on Scheme, and
 * the character tests are plain ASCII ranges, independent of the locale.
 */
#include "Platform/App/Url.h"

namespace platform {

namespace {

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string Url::EscapeURL(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // As unsigned char a byte such as 0xE9 stays 233, so the shift and mask give 14 and 9
        // ("%E9"); a negative char could index before the table.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (IsAlpha(ch) || IsDigit(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
            out.push_back(ch);
        } else if (ch == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::string Url::Scheme(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAlpha(url[0])) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        char c = url[i];
        if (!(IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.')) return {};
        scheme.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return scheme;
}

bool Url::IsOpenable(std::string_view url) {
    // A C string ends at the first NUL, so a program started with the link would see less than was
    // checked here.
    if (url.find('\0') != std::string_view::npos) return false;
    const std::string scheme = Scheme(url);
    if (scheme == "mailto") return true;
    if (scheme == "http" || scheme == "https") {
        std::string_view rest = url.substr(scheme.size() + 1);
        return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
    }
    return false;
}

}  // namespace platform
