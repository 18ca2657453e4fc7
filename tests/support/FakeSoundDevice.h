#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ReconnectingAudio.h"
#include "engine/core/Log.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A sound device that can be unplugged and plugged in again: every open
// while it is present gives a fresh NullAudio (its own books, as a fresh
// mixer would have) under a new device number.
struct FakeSoundDevice {
    bool present = true;
    int opens = 0;    // successful opens
    int attempts = 0; // every try, failed or not
    engine::NullAudio* current = nullptr;
    int currentId = 0;

    engine::ReconnectingAudio::Opener opener() {
        return [this](std::string& error) {
            ++attempts;
            engine::OpenedAudio opened;
            if (!present) {
                error = "no sound device here";
                return opened;
            }
            auto audio = std::make_unique<engine::NullAudio>();
            current = audio.get();
            currentId = 10 + ++opens;
            opened.backend = std::move(audio);
            opened.deviceId = currentId;
            return opened;
        };
    }
};

// Counts the log's lines by level and keeps their text.
struct LogLines {
    int infos = 0;
    int warnings = 0;
    int errors = 0;
    std::vector<std::string> lines;

    void listen(engine::Log& log) {
        log.setSink([this](engine::LogLevel level, std::string_view message) {
            if (level == engine::LogLevel::Info) ++infos;
            if (level == engine::LogLevel::Warning) ++warnings;
            if (level == engine::LogLevel::Error) ++errors;
            lines.emplace_back(message);
        });
    }
};

} // namespace testsupport
