// `DialogueSystemSaveBridge`: the dialogue-and-quest package's whole state as one save string,
// wrapped in `DSData` for the save file, and applied back. The game never looks inside the string.
#pragma once

#include <string>

#include "Platform/Core/Component.h"

class DialogueSystemSaveBridge {
public:
    struct DSData {
        PLATFORM_RECORD(DSData)
        std::string serialized;
    };

    // The package's save string of this moment.
    static DSData Capture();
    // Applies `data` (keeping every loaded dialogue database) when it holds a non-blank string;
    // otherwise does nothing. False when the package refused the string (its state is unchanged).
    static bool Restore(const DSData* data);
};
