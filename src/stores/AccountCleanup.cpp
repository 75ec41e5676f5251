#include "stores/AccountCleanup.h"

#include "core/cache/DiskCache.h"
#include "core/importing/ImportFlow.h"
#include "core/session/SessionStore.h"
#include "stores/EmailScanStore.h"
#include "stores/PromisesStore.h"
#include "stores/TodoStore.h"

namespace velto::AccountCleanup {

void clearLocal(TodoStore* todo, PromisesStore* promises, EmailScanStore* scan)
{
    if (todo)
        todo->signedOut();
    if (promises)
        promises->clear();
    if (scan)
        scan->reset();
    // An import under way belongs to the account that started it: the next one starts from the intro.
    ImportFlow::shared().signedOut();
    // The stores remove the caches they write; this also takes any other the account left.
    DiskCache::removeAll();
}

QCoro::Task<> signOut(QPointer<SessionStore> session, QPointer<TodoStore> todo,
                      QPointer<PromisesStore> promises, QPointer<EmailScanStore> scan)
{
    if (session)
        co_await session->signOut();
    clearLocal(todo.data(), promises.data(), scan.data());
}

} // namespace velto::AccountCleanup
