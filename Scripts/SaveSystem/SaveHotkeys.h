// `SaveHotkeys`: saves with `saveKey` (F5) and loads with `loadKey` (F9) through the save manager's
// `Instance`, read from the legacy input layer. Both in one frame: the save runs first, so the load
// reads what was just written. Without a manager the keys do nothing.
#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Input/KeyCode.h"

class SaveHotkeys : public platform::Behaviour {
    PLATFORM_OBJECT(SaveHotkeys, platform::Behaviour)
public:
    platform::KeyCode saveKey = platform::KeyCode::F5;
    platform::KeyCode loadKey = platform::KeyCode::F9;

protected:
    void Update() override;
};
