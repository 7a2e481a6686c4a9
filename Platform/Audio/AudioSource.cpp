/*
 * Models playback as voices, whose position is a start frame plus elapsed seconds times the clip's
 * frequency. `Play` fills the main voice and `PlayOneShot` appends to a list; both then enlist the
 * source with the world's `AudioService`, whose frame step calls `Advance` until nothing sounds.
 * Seeking rewrites the main voice, or else a pending start frame that the next `Play` uses up.
 * `GetOutputData` looks backwards from the current positions and changes no playback state.
 */
#include "Platform/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "Platform/Audio/AudioService.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"

namespace platform {

// ---------------------------------------------------------------- voices

int64_t AudioSource::Voice::Played() const {
    return static_cast<int64_t>(std::floor(elapsed * clip->frequency()));
}

// Takes the end of the current pass before moving, so switching looping off late still lets that
// pass finish. With n = 1000 and a position of 2300, passEnd is 3000: a step to 2990 goes on, one
// to 3000 or beyond ends the voice. An empty clip ends at once.
bool AudioSource::Voice::Advance(double dt, bool looping) {
    const int64_t n = clip->samples();
    if (n <= 0) return false;
    const int64_t before = startFrame + Played();
    const int64_t passEnd = (before / n + 1) * n;
    elapsed += dt;
    return looping || startFrame + Played() < passEnd;
}

void AudioSource::Voice::AddOutput(float* out, int count, int channel, float scale) const {
    const int64_t n = clip->samples();
    if (n <= 0) return;
    const int ch = clip->channels() == 1 ? 0 : channel;
    const std::span<const float> data = clip->ChannelData(ch);
    const int64_t played = Played();
    // Output slot k holds the frame played (count - k) frames before the position, which is frame
    // (startFrame + played - count + k) of the clip, wrapped at its end.
    const int64_t first = std::max<int64_t>(0, count - played);
    // With startFrame 10, 2 frames played and count 4, first is 2 and at is 10, so slots 2 and 3
    // get frames 10 and 11 and the earlier slots stay untouched. Adding first also keeps the sum
    // from going negative before the modulo.
    int64_t at = (startFrame + played - count + first) % n;
    for (int64_t k = first; k < count; ++k) {
        out[k] += data[static_cast<size_t>(at)] * scale;
        if (++at == n) at = 0;
    }
}

// ---------------------------------------------------------------- source

bool AudioSource::CanPlay(const char* what) const {
    if (enabled() && sceneObject() && sceneObject()->activeInHierarchy()) return true;
    Log::WarningAt(this, "[Audio] {0}: cannot {1} on a disabled audio source.", name(), what);
    return false;
}

void AudioSource::Track() {
    // The flag keeps a source from being listed twice, which would advance it twice a frame.
    // `Stop` leaves it set; the service clears it when it drops the source.
    if (tracked_ || !world()) return;
    tracked_ = true;
    world()->Service<AudioService>().Track(this);
}

bool AudioSource::Held() const {
    if (paused_) return true;
    if (ignoreListenerPause) return false;
    World* w = world();
    AudioService* s = w ? w->TryService<AudioService>() : nullptr;
    return s && s->listenerPaused();
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    paused_ = false;
    if (!clip) return;
    // The pending frame is clamped again because `clip` may have changed since the seek; an empty
    // clip gives 0.
    main_ = Voice{clip, std::clamp<int64_t>(pendingStart_, 0, std::max(0, clip->samples() - 1)), 0.0, 1.0f};
    pendingStart_ = 0;
    hasMain_ = true;
    Track();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::WarningAt(this, "[Audio] {0}: one-shot without a clip.", name());
        return;
    }
    if (!CanPlay("play a one-shot")) return;
    if (static_cast<int>(oneShots_.size()) >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    oneShots_.push_back(Voice{std::move(oneShot), 0, 0.0, scale});
    Track();
}

void AudioSource::Stop() {
    hasMain_ = false;
    main_ = Voice{};
    oneShots_.clear();
    paused_ = false;
    pendingStart_ = 0;
}

void AudioSource::Pause() {
    if (hasMain_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    return !paused_ && (hasMain_ || !oneShots_.empty());
}

bool AudioSource::Advance(double dt) {
    if (!enabled() || !sceneObject() || !sceneObject()->activeInHierarchy()) {
        Stop();
        return false;
    }
    if (!hasMain_ && oneShots_.empty()) return false;
    // A held source returns true to stay listed: `UnPause` does not call `Track`, so dropping it
    // here would leave it stuck.
    if (Held()) return true;
    if (hasMain_ && !main_.Advance(dt, loop)) {
        hasMain_ = false;
        main_ = Voice{};
    }
    std::erase_if(oneShots_, [dt](Voice& v) { return !v.Advance(dt, false); });
    if (!hasMain_ && oneShots_.empty()) paused_ = false;
    return hasMain_ || !oneShots_.empty();
}

int AudioSource::FrequencyForTime() const {
    const AudioClip* c = hasMain_ ? main_.clip.get() : clip.get();
    return c ? c->frequency() : 0;
}

int AudioSource::timeSamples() const {
    if (hasMain_) {
        const int64_t n = main_.clip->samples();
        // A looping voice counts on past the clip's end, hence the modulo: start 900 plus 250
        // played in a 1000-frame clip reads 150.
        return n > 0 ? static_cast<int>((main_.startFrame + main_.Played()) % n) : 0;
    }
    return clip ? pendingStart_ : 0;
}

float AudioSource::time() const {
    const int f = FrequencyForTime();
    return f > 0 ? static_cast<float>(static_cast<double>(timeSamples()) / f) : 0.0f;
}

void AudioSource::SetTimeSamples(int frame) {
    const AudioClip* c = hasMain_ ? main_.clip.get() : clip.get();
    if (!c) return;
    const int clamped = std::clamp(frame, 0, std::max(0, c->samples() - 1));
    if (hasMain_) {
        main_.startFrame = clamped;
        // Played frames count from zero again, so this voice adds no output until the next
        // advance.
        main_.elapsed = 0;
    } else {
        pendingStart_ = clamped;
    }
}

void AudioSource::SetTime(float seconds) {
    const int f = FrequencyForTime();
    if (f <= 0) return;
    const double frame = std::isfinite(seconds) ? std::floor(static_cast<double>(seconds) * f) : 0.0;
    // Clamped while still a double, because casting a value outside the range of int is undefined.
    // At 44100 Hz, 1.5 seconds becomes frame 66150.
    SetTimeSamples(static_cast<int>(std::clamp(frame, 0.0, static_cast<double>(INT32_MAX))));
}

void AudioSource::GetOutputData(float* samples, int count, int channel) const {
    if (!samples || count <= 0) return;
    // Voices add into the buffer, so it must start at zero; this also leaves silence when the next
    // line returns early.
    std::fill(samples, samples + count, 0.0f);
    if (channel < 0 || channel > 1 || Held()) return;
    if (hasMain_) main_.AddOutput(samples, count, channel, 1.0f);
    for (const Voice& v : oneShots_) v.AddOutput(samples, count, channel, v.volumeScale);
    const float gain = std::isfinite(volume) ? Clamp01(volume) : 0.0f;
    for (int k = 0; k < count; ++k) samples[k] *= gain;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& b) {
    b.Field("clip", &AudioSource::clip)
        .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Property("isPlaying", &AudioSource::isPlaying)
        .Property("time", &AudioSource::time, &AudioSource::SetTime)
        .Property("timeSamples", &AudioSource::timeSamples, &AudioSource::SetTimeSamples)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("PlayOneShot", &AudioSource::PlayOneShot);
}

PLATFORM_REGISTER_TYPE(AudioSource, "platform.AudioSource")

}  // namespace platform
