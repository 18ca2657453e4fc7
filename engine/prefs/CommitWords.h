#pragma once

#include "engine/prefs/SqlitePrefs.h"

#include <string>

namespace engine {

// One commit as words for a log line, separated by single spaces: every key
// as KEY=VALUE, then what it did to the answer record, in the order it did
// it, as words no key is written as (their values are no plain numbers):
//   answers=cleared              the whole record went first
//   answers-removed=ID,ID,...    rows dropped at the start-up repair
//   answers-folded-below=ID      older rows folded into their facts' totals
//   answer=ID:TxF:PICKED:right|wrong:TRY:RAW_MS:THINK_MS   a row written,
//     e.g. answer=17:7x8:8:right:1:2140:1310
//   answer-box=TxF:BOX:SINCE     a fact's box written, e.g. answer-box=7x8:2:14
//   answer-box=TxF:gone          a fact's box dropped
std::string commitWords(const SqlitePrefs::Committed& keys, const SqlitePrefs::CommittedAnswers& answers);

} // namespace engine
