#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>

namespace velto {

class EmailScanStore;
class PromisesStore;
class SessionStore;
class TodoStore;

/// Leaving an account, in one order for every way out (the window, the settings sheet, a deleted
/// account). The session goes first: the logout request (not for a deleted account), the session's
/// secrets, the calendar files, and the notification engine emptied with the badge at 0
/// (SessionStore::signOut). Then the local state: the to-do store signed out (its lists, the
/// mailbox list, their cache files, the announced assignments and the attachment copies), the
/// promises emptied with their cache, the mail-reading state back to unknown, the import flow back
/// to idle (no polling, no demo run), and last every cache file of the application that is still
/// there. The settings are left as they are.
namespace AccountCleanup {

/// The local clean-up after the session ended. Null stores are skipped.
void clearLocal(TodoStore* todo, PromisesStore* promises, EmailScanStore* scan);

/// Signs out of `session`, then clearLocal(). Never fails: a failed logout request is ignored.
QCoro::Task<> signOut(QPointer<SessionStore> session, QPointer<TodoStore> todo,
                      QPointer<PromisesStore> promises, QPointer<EmailScanStore> scan);

} // namespace AccountCleanup

} // namespace velto
