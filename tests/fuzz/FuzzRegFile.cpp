// Any bytes as svlt.reg: reading never crashes, and a value just set reads back exactly, also
// after the rewritten file is parsed again.
#include "platform/posix/RegFile.h"

#include <cstdint>
#include <cstdlib>

using namespace snipvault;

namespace {

const std::string kKey = "HKEY_CURRENT_USER\\Software\\ovx\\svlt";

void expectValue(const posix::RegFile& file, const std::string& name, const std::string& data) {
    auto v = file.find(kKey, name);
    if (!v || v->type != kRegSz || v->data != data) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first bytes become the value to store, the rest the file.
    std::size_t split = size > 0 ? data[0] % 32 : 0;
    if (split + 1 > size) split = size > 0 ? size - 1 : 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    std::string value(size > 0 ? bytes + 1 : bytes, split);
    std::string content(bytes + (size > 0 ? 1 + split : 0), bytes + size);

    posix::RegFile file(content);
    for (const char* name : {"Main X", "Keep On Top", "Shortcut Key For Entry 0", ""})
        file.find(kKey, name);
    if (!file.set(kKey, "Main X", kRegSz, value)) std::abort();
    expectValue(file, "Main X", value);
    expectValue(posix::RegFile(file.text()), "Main X", value);
    return 0;
}
