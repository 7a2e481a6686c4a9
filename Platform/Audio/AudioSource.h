// `AudioSource`: plays clips on an object. Headless: nothing reaches a sound card, but the play
// position, the end of a clip and the output samples behave as they would.
//
// Clock: a playing source advances by the unscaled frame delta at step 1 of each frame (so it
// plays on while the time scale is 0). It holds (neither advances nor outputs) while paused with
// `Pause`, and while the listener is paused (`AudioListener::SetPause`) unless
// `ignoreListenerPause` is on. A non-looping clip stops at its end; a looping one wraps.
//
// `Play` starts `clip` from its beginning (restarting a clip that plays). `PlayOneShot` plays a
// clip on top of whatever plays, at `volume` x `volumeScale`, never looping, leaving `clip` and
// `time` alone; at most 32 one-shots sound at once (the oldest is dropped); `Stop` ends them too.
// Both need the source enabled on an object active in hierarchy, else they warn and do nothing.
// A clip assigned to `clip` while playing takes effect at the next `Play`. `loop` is read while
// playing: switching it off lets the clip end at the end of its current pass.
// `isPlaying` is true while the clip or any one-shot sounds (also while the listener is paused),
// false after `Stop`, `Pause` or the clip's end.
//
// `playOnAwake`: the source plays each time it becomes enabled and active (at its wake, and at a
// later re-enable or re-activation). Disabling or deactivating it stops everything.
//
// `GetOutputData(samples, count, channel)` fills `count` values with the most recent samples of
// one output channel (0 left, 1 right; a mono clip feeds both) before the play position, oldest
// first, times `volume` clamped to 0..1: the sum of the clip and the one-shots. Zeros stand where
// nothing played (before the start or a seek, after the end, while held, for another channel).
// Each voice is read at its own clip's sample rate. Spatial blend and mixer routing do not change it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Core/Component.h"

namespace platform {

class AudioService;

class AudioSource : public Behaviour {
    PLATFORM_OBJECT(AudioSource, Behaviour)
public:
    static constexpr int kMaxOneShots = 32;

    std::shared_ptr<AudioClip> clip;
    std::string outputAudioMixerGroup;  // name of the mixer group the output goes to
    bool playOnAwake = true;
    bool loop = false;
    float volume = 1.0f;        // 0..1 (clamped where it is used)
    float spatialBlend = 0.0f;  // 0 fully 2D .. 1 fully 3D
    bool ignoreListenerPause = false;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);

    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Play position of `clip` in seconds / in frames; 0 when it does not play. Setting it moves a
    // playing (or paused) clip there; otherwise the next `Play` starts there once.
    float time() const;
    void SetTime(float seconds);
    int timeSamples() const;
    void SetTimeSamples(int frame);

    void GetOutputData(float* samples, int count, int channel) const;
    void GetOutputData(std::span<float> samples, int channel) const {
        GetOutputData(samples.data(), static_cast<int>(samples.size()), channel);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioService;
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        int64_t startFrame = 0;  // clip frame at which it began
        double elapsed = 0;      // seconds advanced since then
        float volumeScale = 1;
        int64_t Played() const;  // frames advanced since the start
        // Advances; false once it has passed its end (the end of the current pass when not looping).
        bool Advance(double dt, bool looping);
        void AddOutput(float* out, int count, int channel, float scale) const;
    };
    bool CanPlay(const char* what) const;
    void Track();
    // Advances by `dt` seconds; false once nothing sounds.
    bool Advance(double dt);
    bool Held() const;
    int FrequencyForTime() const;

    bool hasMain_ = false;
    Voice main_;
    std::vector<Voice> oneShots_;
    bool paused_ = false;
    int pendingStart_ = 0;
    bool tracked_ = false;
};

}  // namespace platform
