// Lists of record objects that one component owns (a creature's stats, a weapon manager's
// holsters). They are held through shared pointers so that callers may keep a stat or a holster
// across calls, and so that reflection boxes them by sharing: a write through the box changes the
// component's own record.
//
// The engine copies a field by assignment when it instantiates a template, which for shared
// pointers would leave the copy and the template (and every other copy) sharing one record.
// `OwnedRecordList` registers such a field with a copy rule that gives the copy records of its
// own, refs inside them pointed at the copied tree.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Reflection/TypeBuilder.h"

namespace platform::brakken {

template <class T, class R>
TypeBuilder<T>& OwnedRecordList(TypeBuilder<T>& b, std::string name,
                                std::vector<std::shared_ptr<R>> T::*member) {
    b.Field(std::move(name), member);
    b.info().fields.back().copy = [member](void* dst, const void* src, const RefRemap& remap) {
        const auto& from = static_cast<const T*>(src)->*member;
        std::vector<std::shared_ptr<R>> to;
        to.reserve(from.size());
        for (const auto& record : from) {
            if (!record) {
                to.push_back(nullptr);
                continue;
            }
            auto copy = std::make_shared<R>(*record);
            RemapRefs(*copy, remap);
            to.push_back(std::move(copy));
        }
        static_cast<T*>(dst)->*member = std::move(to);
    };
    return b;
}

}  // namespace platform::brakken
