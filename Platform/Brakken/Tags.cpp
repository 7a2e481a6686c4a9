/*
 * Answers whether a tag is in the list by comparing whole strings, case included; an empty list
 * gives false.
 */
#include "Platform/Brakken/Tags.h"

#include <algorithm>

namespace platform::brakken {

bool Tags::HasTag(std::string_view tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

void Tags::Reflect(TypeBuilder<Tags>& b) {
    b.Field("tags", &Tags::tags);
}

PLATFORM_REGISTER_TYPE(Tags, "Brakken.Tags")

}  // namespace platform::brakken
