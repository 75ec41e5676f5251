#pragma once

namespace velto {

/// The link to a watch companion. The desktop has no watch, so it holds nothing, offers nothing
/// and sends nothing; the application touches it at start and the to-do store after each
/// snapshot, where a build with a companion would hand the snapshot on.
class WatchLink {
public:
    /// The one instance, made when first touched.
    static WatchLink& shared();

private:
    WatchLink() = default;
};

} // namespace velto
