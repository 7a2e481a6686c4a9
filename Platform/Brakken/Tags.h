// `Tags` ("Brakken.Tags"): a creature's list of tag names, beside the object's single engine tag.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Component.h"

namespace platform::brakken {

class Tags : public Behaviour {
    PLATFORM_OBJECT(Tags, Behaviour)
public:
    std::vector<std::string> tags;

    bool HasTag(std::string_view tag) const;
};

}  // namespace platform::brakken
