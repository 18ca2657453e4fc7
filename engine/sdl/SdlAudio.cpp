#include "engine/sdl/SdlAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ReconnectingAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(MJ_HAVE_ALSA)
#include <alsa/asoundlib.h>
#endif

namespace engine {

namespace {

#if defined(MJ_HAVE_ALSA)
// ALSA prints its own lines ("ALSA lib pcm.c:...: Unknown PCM default") to
// stderr when there is no sound card, and later on underruns. What failed
// reaches us through SDL's error text instead, as the one warning the
// program prints, so ALSA's lines are dropped here. SDL loads the same
// libasound.so.2, so the handler covers its calls too.
void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

void quietenSoundLibraries() {
#if defined(MJ_HAVE_ALSA)
    snd_lib_error_set_handler(dropAlsaMessage);
#endif
}

// SDL_mixer keeps to itself which SDL device it opened, yet SDL's removal
// event names the lost device by its number. Numbers are small, and only an
// open device has a status other than stopped, so the number that opened
// across Mix_OpenAudio is ours.
constexpr int kLastDeviceNumber = 32;

std::vector<bool> openDevices() {
    std::vector<bool> open(kLastDeviceNumber + 1, false);
    for (int id = 1; id <= kLastDeviceNumber; ++id)
        open[std::size_t(id)] = SDL_GetAudioDeviceStatus(SDL_AudioDeviceID(id)) != SDL_AUDIO_STOPPED;
    return open;
}

} // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(std::string& error) {
    quietenSoundLibraries();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("cannot start the sound system: ") + SDL_GetError();
        return nullptr;
    }
    const std::vector<bool> before = openDevices();
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("cannot open the sound device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const std::vector<bool> after = openDevices();
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    auto audio = std::unique_ptr<SdlAudio>(new SdlAudio(frequency, format, channels));
    for (std::size_t id = 1; id < after.size() && !audio->deviceId_; ++id)
        if (after[id] && !before[id]) audio->deviceId_ = int(id);
    return audio;
}

SdlAudio::SdlAudio(int frequency, unsigned short format, int channels)
    : frequency_(frequency), format_(format), deviceChannels_(channels) {
    Mix_AllocateChannels(0);
}

SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks_) Mix_FreeChunk(c->chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::channelFor(AudioSource& source) {
    if (auto it = channels_.find(&source); it != channels_.end()) return it->second;
    int channel;
    if (!freeChannels_.empty()) {
        channel = freeChannels_.back();
        freeChannels_.pop_back();
    } else {
        channel = allocated_++;
        Mix_AllocateChannels(allocated_);
    }
    channels_[&source] = channel;
    return channel;
}

Mix_Chunk* SdlAudio::chunkFor(const AudioClipRef& clip, float pitch) {
    pitch = std::clamp(pitch, 0.1f, 3.f);
    const auto key = std::make_pair(clip.get(), int(std::lround(pitch * 1000)));
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second->chunk;
    auto conv = std::make_unique<Converted>();
    conv->clip = clip;
    // A pitch is a faster or slower playback: tell the converter the clip was
    // recorded at rate * pitch and let it resample to the device.
    const int sourceRate = std::max(1000, int(std::lround(float(clip->sampleRate) * pitch)));
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, sourceRate, format_, Uint8(deviceChannels_), frequency_) < 0)
        return nullptr;
    const std::size_t inBytes = clip->samples.size() * sizeof(float);
    std::vector<unsigned char> buffer(inBytes * std::size_t(std::max(1, cvt.len_mult)));
    std::memcpy(buffer.data(), clip->samples.data(), inBytes);
    cvt.buf = buffer.data();
    cvt.len = int(inBytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    buffer.resize(std::size_t(cvt.needed ? cvt.len_cvt : cvt.len));
    conv->bytes = std::move(buffer);
    conv->chunk = Mix_QuickLoad_RAW(conv->bytes.data(), Uint32(conv->bytes.size()));
    Mix_Chunk* chunk = conv->chunk;
    chunks_[key] = std::move(conv);
    return chunk;
}

void SdlAudio::play(AudioSource& source) {
    if (!source.clip || source.clip->samples.empty()) return;
    Mix_Chunk* chunk = chunkFor(source.clip, source.pitch);
    if (!chunk) return;
    const int channel = channelFor(source);
    Mix_Volume(channel, int(std::lround(std::clamp(source.volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
    // Playing on a busy channel cuts what it was playing: a restart.
    Mix_PlayChannel(channel, chunk, source.loop ? -1 : 0);
}

void SdlAudio::stop(AudioSource& source) {
    if (auto it = channels_.find(&source); it != channels_.end()) Mix_HaltChannel(it->second);
}

bool SdlAudio::isPlaying(const AudioSource& source) const {
    auto it = channels_.find(&source);
    return it != channels_.end() && Mix_Playing(it->second) != 0;
}

// SDL_mixer marks a channel paused with the tick count, so a pause in the
// first millisecond after SDL started would not hold; no game pauses that soon.
void SdlAudio::pause(AudioSource& source) {
    if (auto it = channels_.find(&source); it != channels_.end() && Mix_Playing(it->second)) Mix_Pause(it->second);
}

void SdlAudio::resume(AudioSource& source) {
    if (auto it = channels_.find(&source); it != channels_.end()) Mix_Resume(it->second);
}

bool SdlAudio::isPaused(const AudioSource& source) const {
    auto it = channels_.find(&source);
    return it != channels_.end() && Mix_Paused(it->second) != 0;
}

void SdlAudio::sourceRemoved(AudioSource& source) {
    auto it = channels_.find(&source);
    if (it == channels_.end()) return;
    Mix_HaltChannel(it->second);
    freeChannels_.push_back(it->second);
    channels_.erase(it);
}

namespace {

// SDL announces devices plugged in later only while its sound system runs,
// so one use of it is held for as long as sound may come back, with or
// without an open device. If the sound system will not start (no driver at
// all), every try starts it afresh.
class SoundSystemHold {
public:
    SoundSystemHold() = default;
    SoundSystemHold(const SoundSystemHold&) = delete;
    SoundSystemHold& operator=(const SoundSystemHold&) = delete;
    ~SoundSystemHold() {
        if (held_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void take() {
        if (!held_) held_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }

private:
    bool held_ = false;
};

} // namespace

std::unique_ptr<ReconnectingAudio> SdlAudio::reconnecting(Log& log) {
    auto hold = std::make_shared<SoundSystemHold>();
    return std::make_unique<ReconnectingAudio>(
        [hold](std::string& error) {
            hold->take();
            OpenedAudio opened;
            if (auto audio = SdlAudio::open(error)) {
                opened.deviceId = audio->deviceId();
                opened.backend = std::move(audio);
            }
            return opened;
        },
        log);
}

} // namespace engine
