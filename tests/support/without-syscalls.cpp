// without-syscalls [--eperm] CALL[,CALL...] PROGRAM ARGS...: runs PROGRAM with a
// seccomp filter under which the named system calls fail with ENOSYS, as on
// a kernel older than they are, or with --eperm with EPERM, as container
// runtimes' filters answer for a call they do not know. The calls: statx
// (Linux 4.11), openat2 (Linux 5.6) and fchmodat2 (Linux 6.6). ORVANE_<CALL>_BLOCKED in PROGRAM's
// environment names that errno for each (ORVANE_FCHMODAT2_BLOCKED=ENOSYS).
// On x86_64, CALL i386 makes every call of a 32-bit program fail with ENOSYS,
// as on a kernel built without 32-bit support (which refuses to start one).
// Every other call passes.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

#if defined(__x86_64__) || defined(__aarch64__)
#if defined(__x86_64__)
constexpr unsigned ARCH = AUDIT_ARCH_X86_64;
constexpr unsigned I386_ARCH = AUDIT_ARCH_I386;
#else
constexpr unsigned ARCH = AUDIT_ARCH_AARCH64;
constexpr unsigned I386_ARCH = 0;
#endif
struct Call {
    const char *name;
    const char *variable;
    unsigned number;
};
// openat2 and fchmodat2 have the same numbers on both machines; statx has not.
constexpr Call CALLS[] = {
#if defined(__x86_64__)
    {"statx", "ORVANE_STATX_BLOCKED", 332},
#else
    {"statx", "ORVANE_STATX_BLOCKED", 291},
#endif
    {"openat2", "ORVANE_OPENAT2_BLOCKED", 437},
    {"fchmodat2", "ORVANE_FCHMODAT2_BLOCKED", 452},
};
#else
#error "the calls' numbers are given for x86_64 and aarch64 only"
#endif

int usage() {
    std::fprintf(stderr,
                 "usage: without-syscalls [--eperm] CALL[,CALL...] PROGRAM ARGS...\n"
                 "  CALL: openat2, fchmodat2, i386 (every call of a 32-bit program)\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    const bool eperm = argc > 1 && std::strcmp(argv[1], "--eperm") == 0;
    if (eperm) {
        --argc;
        ++argv;
    }
    if (argc < 3) return usage();
    std::vector<const Call *> blocked;
    bool no_i386 = false;
    std::string names = argv[1];
    for (std::size_t start = 0; start <= names.size();) {
        std::size_t end = names.find(',', start);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(start, end - start);
        const Call *found = nullptr;
        for (const Call &c : CALLS)
            if (name == c.name) found = &c;
        if (name == "i386" && I386_ARCH != 0) {
            no_i386 = true;
            start = end + 1;
            continue;
        }
        if (found == nullptr) {
            std::fprintf(stderr, "without-syscalls: no call %s\n", name.c_str());
            return usage();
        }
        blocked.push_back(found);
        start = end + 1;
    }
    const unsigned refusal = eperm ? EPERM : ENOSYS;
    // Load the machine, allow any other; load the number, then one test per
    // blocked call that jumps to the refusal at the end.
    // (With i386: a 32-bit call is refused first.)
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ARCH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    if (no_i386)
        filter.insert(filter.begin() + 1,
                      {BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, I386_ARCH, 0, 1),
                       BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA))});
    for (std::size_t i = 0; i < blocked.size(); ++i) {
        const auto to_refusal = static_cast<unsigned char>(blocked.size() - i);
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, blocked[i]->number, to_refusal, 0));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (refusal & SECCOMP_RET_DATA)));
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        std::perror("without-syscalls: seccomp");
        return 77;
    }
    for (const Call *c : blocked) setenv(c->variable, eperm ? "EPERM" : "ENOSYS", 1);
    execvp(argv[2], argv + 2);
    std::perror("without-syscalls: exec");
    return 127;
}
