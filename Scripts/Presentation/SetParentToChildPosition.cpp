/*
 * Moves a parent onto its child on request, without the child ending up somewhere else.
 */
#include "Scripts/Presentation/SetParentToChildPosition.h"

#include "Platform/Core/Log.h"

using namespace platform;

void SetParentToChildPosition::AlignParentToChild() {
    Transform* parent = parentObject.get();
    Transform* child = childObject.get();
    if (!parent || !child) {
        Log::WarningAt(this, "Parent or Child not assigned!");
        return;
    }
    // The child's position must be read before it is reset. With the parent at 0 and the child at
    // local x = 2, the parent moves to 2 and carries the child to 4; the reset then brings the
    // child back to 2.
    parent->SetPosition(child->position());
    child->SetLocalPosition(Vector3(0, 0, 0));
    Log::InfoAt(this, "Parent moved to child's position, and child reset to (0,0,0).");
}

void SetParentToChildPosition::Reflect(TypeBuilder<SetParentToChildPosition>& b) {
    b.Field("parentObject", &SetParentToChildPosition::parentObject)
        .Field("childObject", &SetParentToChildPosition::childObject)
        .Method("AlignParentToChild", &SetParentToChildPosition::AlignParentToChild);
}

PLATFORM_REGISTER_TYPE(SetParentToChildPosition, "SetParentToChildPosition")
