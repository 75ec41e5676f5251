#pragma once

#include "core/model/TodoTask.h"

namespace velto {

/// Where a to-do goes on a list page — whether a page lists it, in which section and in which
/// order — is decided by only some of its fields: the page rules (ScopeRules::belongs and the
/// sorts, the mailbox filter of the active to-dos, the done part, the sections by date and by
/// list) never read the rest, which only the row shows (notes, steps, categories, the
/// calendar hand-off, what the mail scan found, …).
namespace Placement {

/// Whether `a` and `b` differ at most in fields the page rules never read: a change from one to
/// the other leaves every list page's rows in place, only the changed row reads anew.
bool same(const TodoTask& a, const TodoTask& b);

} // namespace Placement

} // namespace velto
