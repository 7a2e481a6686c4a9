// `Preferences`: small typed settings by key (int, float, string), process-wide. The store outlives
// worlds and scene loads; the runner saves it after the world's teardown (orderly quit).
//
// Rules a caller must know:
//   - A set value is visible to every getter at once; it reaches the disk only through `Save()`.
//   - Each key holds one type. A getter of another type than the key's returns its default
//     (`SetInt("k", 3)` then `GetFloat("k", 1)` gives 1); `HasKey` is true whatever the type;
//     setting a key with another type replaces it.
//   - The store is read from "prefs.json" in the data folder on first use, and again by `Load()`
//     (after the data folder changed). No file: empty, silently. Entries that do not read (an
//     int written as 1.5, an unknown type) are skipped with one warning for the file; the others
//     are kept. A file that cannot be read at all (not JSON, not an object, no entry of ours) is
//     reported by one warning and treated as empty; a copy of it is kept as "prefs.json.damaged"
//     (replacing an older copy), since the next `Save()` replaces the file.
//   - `Save()` writes the whole store atomically (`Files::WriteText`); a failure is logged and
//     returned, the store stays as it is. `DeleteKey` and `DeleteAll` change the disk at the next
//     save too.
//
// The file is a JSON object, keys in byte order, each entry typed:
//     {
//         "MusicVolume": {"type": "float", "value": 0.8},
//         "Quality": {"type": "int", "value": 2}
//     }
// Floats are written as their shortest round-trip text; a NaN or infinite float is written as the
// string "NaN", "Infinity" or "-Infinity" so it survives too. A string value that is not valid
// UTF-8 cannot be written: `Save()` leaves that key out with a warning.
#pragma once

#include <string>
#include <string_view>

#include "Platform/Files/Files.h"

namespace platform {

class Preferences {
public:
    static constexpr const char* kFileName = "prefs.json";

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    static Status Save();
    // Replaces the store with the file of the current data folder.
    static void Load();
};

}  // namespace platform
