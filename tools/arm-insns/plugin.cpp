// A qemu TCG plugin that counts the guest instructions a run executes: each translated block adds
// its instruction count to one counter, inline, every time it runs. At exit the total goes to the
// file named by out=FILE (or to qemu's log). Loaded by qemu-arm -plugin libarm-insns.so,out=FILE.
// With marks=FILE, the count at every mark the guest sets (armInsnsMark in mark.h: a write of
// MARK_LENGTH bytes to file descriptor -1, which fails harmlessly anywhere) goes to FILE, a line
// each, so that a run can be cut into frames. With profile=FILE, each translated block's address
// and the instructions it ran (for finding where they go, with the guest's symbols).
//
// Debian ships no header for qemu's plugin interface; these are the few declarations of its
// version 1 (qemu 7.2) that the counter uses, as qemu's plugin API defines them.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

extern "C" {
typedef uint64_t qemu_plugin_id_t;
struct qemu_info_t;
struct qemu_plugin_tb;
enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };
typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, qemu_plugin_tb* tb);
typedef void (*qemu_plugin_udata_cb_t)(qemu_plugin_id_t id, void* userdata);
typedef void (*qemu_plugin_vcpu_syscall_cb_t)(qemu_plugin_id_t id, unsigned int vcpu_index,
                                              int64_t num, uint64_t a1, uint64_t a2, uint64_t a3,
                                              uint64_t a4, uint64_t a5, uint64_t a6, uint64_t a7,
                                              uint64_t a8);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
size_t qemu_plugin_tb_n_insns(const qemu_plugin_tb* tb);
void qemu_plugin_register_vcpu_tb_exec_inline(qemu_plugin_tb* tb, qemu_plugin_op op, void* ptr,
                                              uint64_t imm);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void* userdata);
void qemu_plugin_outs(const char* string);
uint64_t qemu_plugin_tb_vaddr(const qemu_plugin_tb* tb);
void qemu_plugin_register_vcpu_syscall_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_syscall_cb_t cb);

__attribute__((visibility("default"))) extern const int qemu_plugin_version;
__attribute__((visibility("default"))) int
qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc, char** argv);
}

const int qemu_plugin_version = 1;

namespace {
// One counter for every thread of the guest: the mixer's thread counts too, as on the device.
// Inline additions from several virtual CPUs may race; the game's frame runs on one thread.
uint64_t executed = 0;
std::string outPath, profilePath, marksPath;
std::deque<uint64_t> marks;

// ARM EABI's write; the mark's length (tools/arm-insns/mark.h).
constexpr int64_t ARM_WRITE = 4;
constexpr uint64_t MARK_LENGTH = 0x5133;

void onSyscall(qemu_plugin_id_t, unsigned int, int64_t num, uint64_t fd, uint64_t, uint64_t length,
               uint64_t, uint64_t, uint64_t, uint64_t, uint64_t) {
    if (num == ARM_WRITE && uint32_t(fd) == 0xffffffffu && length == MARK_LENGTH)
        marks.push_back(executed);
}

// With profile=FILE, each translated block's runs as well, for "address instructions" lines.
struct Block {
    uint64_t vaddr, insns, runs;
};
std::deque<Block> blocks;

void onTranslate(qemu_plugin_id_t, qemu_plugin_tb* tb) {
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &executed,
                                             qemu_plugin_tb_n_insns(tb));
    if (profilePath.empty()) return;
    blocks.push_back({qemu_plugin_tb_vaddr(tb), qemu_plugin_tb_n_insns(tb), 0});
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &blocks.back().runs,
                                             1);
}

void onExit(qemu_plugin_id_t, void*) {
    if (!marksPath.empty())
        if (FILE* f = std::fopen(marksPath.c_str(), "w")) {
            for (uint64_t m : marks) std::fprintf(f, "%" PRIu64 "\n", m);
            std::fclose(f);
        }
    if (!profilePath.empty())
        if (FILE* f = std::fopen(profilePath.c_str(), "w")) {
            for (const Block& b : blocks)
                if (b.runs) std::fprintf(f, "%" PRIx64 " %" PRIu64 "\n", b.vaddr, b.insns * b.runs);
            std::fclose(f);
        }
    char line[64];
    std::snprintf(line, sizeof line, "%" PRIu64 "\n", executed);
    if (outPath.empty()) {
        qemu_plugin_outs(line);
        return;
    }
    if (FILE* f = std::fopen(outPath.c_str(), "w")) {
        std::fputs(line, f);
        std::fclose(f);
    }
}
} // namespace

int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t*, int argc, char** argv) {
    for (int i = 0; i < argc; i++)
        if (std::strncmp(argv[i], "out=", 4) == 0)
            outPath = argv[i] + 4;
        else if (std::strncmp(argv[i], "profile=", 8) == 0)
            profilePath = argv[i] + 8;
        else if (std::strncmp(argv[i], "marks=", 6) == 0)
            marksPath = argv[i] + 6;
    qemu_plugin_register_vcpu_tb_trans_cb(id, onTranslate);
    if (!marksPath.empty()) qemu_plugin_register_vcpu_syscall_cb(id, onSyscall);
    qemu_plugin_register_atexit_cb(id, onExit, nullptr);
    return 0;
}
