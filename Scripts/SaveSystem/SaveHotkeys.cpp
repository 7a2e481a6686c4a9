/*
 * Polls both keys once a frame and asks for the save manager afresh at each press, so no pointer
 * to it is kept between frames.
 */
#include "Scripts/SaveSystem/SaveHotkeys.h"

#include "Platform/Input/Input.h"
#include "Scripts/GameSaveManager/GameSaveManager.h"

using namespace platform;

void SaveHotkeys::Update() {
    if (Input::GetKeyDown(saveKey))
        if (GameSaveManager* m = GameSaveManager::Instance()) m->SaveGame();
    if (Input::GetKeyDown(loadKey))
        if (GameSaveManager* m = GameSaveManager::Instance()) m->LoadGame();
}

void SaveHotkeys::Reflect(TypeBuilder<SaveHotkeys>& b) {
    b.Field("saveKey", &SaveHotkeys::saveKey).Field("loadKey", &SaveHotkeys::loadKey);
}

PLATFORM_REGISTER_TYPE(SaveHotkeys, "SaveHotkeys")
