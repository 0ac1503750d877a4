#pragma once

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace snipvault::test {

// A FAT32 file system in an image file, mounted through FUSE (fusefat) as a USB stick often is:
// it has no Unix modes, and every chmod on it fails with ENOSYS. mounted() is false, with the
// test skipped, where the machine gives no FUSE device.
class FatFolder {
  public:
    FatFolder() {
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0) return;
        ::close(fuse);
        const std::string image = m_image / "fat.img";
        ::mkdir(path().c_str(), 0700);
        const std::string make = "truncate -s 34M '" + image + "' && mkfs.fat -F 32 '" + image +
                                 "' >/dev/null && fusefat -o rw+ '" + image + "' '" + path() +
                                 "' >/dev/null 2>&1";
        m_mounted = std::system(make.c_str()) == 0;
    }
    ~FatFolder() {
        if (!m_mounted) return;
        [[maybe_unused]] const int done = std::system(("fusermount -u '" + path() + "'").c_str());
    }
    FatFolder(const FatFolder&) = delete;
    FatFolder& operator=(const FatFolder&) = delete;

    bool mounted() const { return m_mounted; }
    std::string path() const { return m_image / "stick"; }
    std::string operator/(const std::string& name) const { return path() + "/" + name; }

  private:
    TempFolder m_image;
    bool m_mounted = false;
};

// In a test body: skips where there is no FUSE device, fails where FUSE is there and the mount
// still failed (the tools the Makefile installs are missing).
#define SNIPVAULT_NEED_FAT(fat)                                                                    \
    do {                                                                                           \
        if (::access("/dev/fuse", F_OK) != 0) GTEST_SKIP() << "no FUSE device on this machine";    \
        ASSERT_TRUE((fat).mounted()) << "fusefat could not mount a FAT image";                     \
    } while (false)

} // namespace snipvault::test
