#pragma once
// A URI as text: "content://<authority>/<path>". Two URIs are equal when
// their texts are.
#include <zuza/base/String.h>

#include <string>
#include <vector>

namespace zuza::net {

class Uri {
public:
    Uri() = default;

    // Any text; a text without "://" has neither scheme nor authority.
    static Uri parse(const base::String& text);
    // The empty URI, as the platform returns it for "no URI".
    static const Uri& EMPTY();

    base::String toString() const { return base::String(text); }
    bool isEmpty() const { return text.empty(); }
    base::String getScheme() const;
    base::String getAuthority() const;
    // The path's non-empty segments, in order.
    std::vector<std::string> getPathSegments() const;
    base::String getLastPathSegment() const;
    // This URI with one more path segment.
    Uri buildUpon(const std::string& segment) const;

    bool operator==(const Uri& other) const { return text == other.text; }
    bool operator!=(const Uri& other) const { return text != other.text; }
    bool operator<(const Uri& other) const { return text < other.text; }

private:
    explicit Uri(std::string text) : text(std::move(text)) {}

    std::string text;
};

} // namespace zuza::net
