/*
 * Counts open scopes in the store: two nested ones give 1, 2, 1, 0, and the 0 commits.
 */
#include "engine/prefs/PrefsTransaction.h"

namespace engine {

PrefsTransaction::PrefsTransaction(PrefsStore& store) : store_(store) { ++store_.transactionDepth_; }

PrefsTransaction::~PrefsTransaction() {
    if (--store_.transactionDepth_ == 0) store_.commitTransaction();
}

} // namespace engine
