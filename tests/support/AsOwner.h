#pragma once

#include "controls/Job.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testenv {

// The superuser passes every permission test; without these capabilities
// (for this thread, until the end of the scope) it meets the modes as the
// files' owner does, so a read-only file or folder is read-only for it too.
class AsOwner {
  public:
    AsOwner() {
        if (geteuid() != 0) return;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct less[2] = {saved_[0], saved_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            less[cap / 32].effective &= ~(1u << (cap % 32));
        active_ = syscall(SYS_capset, &header_, less) == 0;
        // Work the start hands to a thread runs as the user too: on threads
        // made from here, as a kept thread still has the capabilities.
        if (active_) controls::endBesideThreads();
    }
    ~AsOwner() {
        if (!active_) return;
        syscall(SYS_capset, &header_, saved_);
        controls::endBesideThreads();
    }
    AsOwner(const AsOwner&) = delete;
    AsOwner& operator=(const AsOwner&) = delete;
    // False when the superuser could not give up its capabilities.
    bool effective() const { return geteuid() != 0 || active_; }

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

} // namespace testenv
