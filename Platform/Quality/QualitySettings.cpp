/*
 * Forwards each quality call to the state that DisplayService::Current() returns; the only data
 * held here is the fixed list of level names. The state is fetched again on each call, so a switch
 * of current world shows at the next read. The single setters store their argument as given, while
 * SetQualityLevel first brings its index into range.
 */
#include "Platform/Quality/QualitySettings.h"

#include "Platform/Quality/DisplayService.h"

namespace platform {

// The position of a name is its level index, so reordering them would mislabel the levels.
const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n = {"Low", "Medium", "High"};
    return n;
}

int QualitySettings::GetQualityLevel() {
    return DisplayService::Current().qualityLevel;
}

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    // ApplyLevel expects a valid index. With three levels, -1 becomes 0 and 7 becomes 2.
    int clamped =
        index < 0 ? 0 : (index >= DisplayService::kLevelCount ? DisplayService::kLevelCount - 1 : index);
    DisplayService::ApplyLevel(DisplayService::Current(), clamped);
}

float QualitySettings::shadowDistance() {
    return DisplayService::Current().shadowDistance;
}
void QualitySettings::SetShadowDistance(float v) {
    DisplayService::Current().shadowDistance = v;
}
float QualitySettings::lodBias() {
    return DisplayService::Current().lodBias;
}
void QualitySettings::SetLodBias(float v) {
    DisplayService::Current().lodBias = v;
}
int QualitySettings::maximumLODLevel() {
    return DisplayService::Current().maximumLODLevel;
}
void QualitySettings::SetMaximumLODLevel(int v) {
    DisplayService::Current().maximumLODLevel = v;
}
int QualitySettings::globalTextureMipmapLimit() {
    return DisplayService::Current().globalTextureMipmapLimit;
}
void QualitySettings::SetGlobalTextureMipmapLimit(int v) {
    DisplayService::Current().globalTextureMipmapLimit = v;
}
int QualitySettings::antiAliasing() {
    return DisplayService::Current().antiAliasing;
}
void QualitySettings::SetAntiAliasing(int v) {
    DisplayService::Current().antiAliasing = v;
}
int QualitySettings::vSyncCount() {
    return DisplayService::Current().vSyncCount;
}
void QualitySettings::SetVSyncCount(int v) {
    DisplayService::Current().vSyncCount = v;
}

}  // namespace platform
