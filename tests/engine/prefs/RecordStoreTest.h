#pragma once

// The store on disk as the answer record's tests open it.

#include "LogRecorder.h"
#include "RecordRows.h"
#include "engine/prefs/PrefsTransaction.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using Rows = std::vector<engine::AnswerRow>;

inline Rows rowsOf(const engine::AnswerRecord& record) { return Rows(record.rows().begin(), record.rows().end()); }

class RecordStoreTest : public ::testing::Test {
protected:
    // The store as the game opens it, saving, with its commits recorded.
    std::unique_ptr<engine::SqlitePrefs> openStore() {
        auto opened = engine::SqlitePrefs::open(path, recorder.log());
        EXPECT_TRUE(opened.savesToDisk) << recorder.dump();
        std::unique_ptr<engine::SqlitePrefs> store(dynamic_cast<engine::SqlitePrefs*>(opened.store.release()));
        if (store) {
            store->setCommitListener([this](const engine::SqlitePrefs::Committed& keys,
                                            const engine::SqlitePrefs::CommittedAnswers& answers) {
                commits.emplace_back(keys, answers);
            });
        }
        return store;
    }

    // The record as the next start of the game reads it.
    engine::AnswerRecord reopened() {
        LogRecorder quiet;
        auto opened = engine::SqlitePrefs::open(path, quiet.log());
        EXPECT_TRUE(opened.savesToDisk) << quiet.dump();
        return opened.store ? opened.store->answers() : engine::AnswerRecord();
    }

    // The record as the file holds it, looked at while the game may hold it.
    engine::AnswerRecord inFile() {
        LogRecorder look;
        const auto snapshot = engine::SqlitePrefs::openReadOnly(path, look.log());
        EXPECT_NE(snapshot.values, nullptr) << snapshot.refusal;
        return snapshot.values ? snapshot.values->answers() : engine::AnswerRecord();
    }

    // Rows 1..n added in one event, as n butts would add them one by one.
    static Rows addRows(engine::PrefsStore& store, int n, int from = 0) {
        Rows added;
        engine::PrefsTransaction scope(store);
        for (int i = from; i < from + n; ++i) added.push_back(store.addAnswer(answerRow(i)));
        return added;
    }

    TempFolder folder;
    std::string path = folder.file("save/prefs.sqlite");
    LogRecorder recorder;
    // Before the stores, which report to it until they are gone.
    std::vector<std::pair<engine::SqlitePrefs::Committed, engine::SqlitePrefs::CommittedAnswers>> commits;

    void SetUp() override { std::filesystem::create_directory(folder.file("save")); }
};


} // namespace testsupport
