#pragma once

namespace velto {

class PersistentCookieJar;

/// What the application shares with its extensions (widget, shortcuts).
class ExtensionAPI {
public:
    /// The cookie jar of the service session. Where an app-group container exists it would be the
    /// group's shared jar; this desktop build has none, so it is always the process-wide jar that
    /// the service client owns (PersistentCookieJar::shared()).
    static PersistentCookieJar& cookies();
};

} // namespace velto
