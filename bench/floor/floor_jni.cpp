// The floor inside the harness's JVM, for com.tarn.io.file.bench.Floor: each
// measure() runs one floor benchmark with Google Benchmark, on the calling
// thread, so that its figure is taken between the batches of the Java sides
// and sees the machine as they see it. A call costs one JNI transition per
// Google Benchmark run, not per system call.
//
// Also the bare JNI natives: the least that any native taking a Java path can
// do for the same system calls (borrow the string's UTF-8 bytes, make the
// calls, give the bytes back, make a Java string of a text result), with no
// conversion, no log and no error mapping.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <jni.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "floor.hpp"

namespace {

// Keeps the real time per iteration of the last run, or its error.
class LastRun : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context &) override { return true; }

    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            if (run.error_occurred)
                error = run.error_message;
            else
                nanos = run.GetAdjustedRealTime();
        }
    }

    double nanos = -1;
    std::string error;
};

std::string text(JNIEnv *env, jstring s) {
    const char *chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars != nullptr ? chars : "";
    if (chars != nullptr) env->ReleaseStringUTFChars(s, chars);
    return out;
}

// The benchmark's name as a regular expression that matches only it.
std::string exactly(const std::string &name) {
    std::string out = "^";
    for (char c : name) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out + "$";
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_tarn_io_file_bench_Floor_init(JNIEnv *env, jclass, jstring dir,
                                                              jstring user, jstring group,
                                                              jdouble min_seconds) {
    static bool done = false;
    if (done) return;
    done = true;
    std::string flag = "--benchmark_min_time=" + std::to_string(min_seconds);
    std::string program = "orvane-bench-floor";
    char *argv[] = {program.data(), flag.data(), nullptr};
    int argc = 2;
    benchmark::Initialize(&argc, argv);
    orvane_bench::register_floors(
        orvane_bench::FloorFixture::in(text(env, dir), text(env, user), text(env, group)));
}

// Nanoseconds per iteration of one run of the floor benchmark named name;
// raises IllegalStateException when it fails or does not exist.
JNIEXPORT jdouble JNICALL Java_com_tarn_io_file_bench_Floor_measure(JNIEnv *env, jclass,
                                                                    jstring name) {
    const std::string benchmark = text(env, name);
    LastRun last;
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&last, exactly(benchmark));
    if (ran == 0 || !last.error.empty() || last.nanos < 0) {
        const std::string why = ran == 0 ? "no floor benchmark " + benchmark : last.error;
        env->ThrowNew(env->FindClass("java/lang/IllegalStateException"), why.c_str());
        return -1;
    }
    return last.nanos;
}

// ---- Bare JNI natives --------------------------------------------------------

namespace {

// Borrows a path for the length of one scope.
class Chars {
public:
    Chars(JNIEnv *env, jstring s) : env_(env), s_(s), chars_(env->GetStringUTFChars(s, nullptr)) {}
    ~Chars() {
        if (chars_ != nullptr) env_->ReleaseStringUTFChars(s_, chars_);
    }
    const char *get() const { return chars_; }

private:
    JNIEnv *env_;
    jstring s_;
    const char *chars_;
};

}  // namespace

JNIEXPORT jint JNICALL Java_com_tarn_io_file_bench_Floor_bareLstat(JNIEnv *env, jclass,
                                                                   jstring path) {
    Chars p(env, path);
    struct stat st;
    return lstat(p.get(), &st) == 0 ? static_cast<jint>(st.st_mode) : -1;
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_bench_Floor_bareHeldChmod(JNIEnv *env, jclass,
                                                                       jstring path) {
    Chars p(env, path);
    const int fd = open(p.get(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    int rc = static_cast<int>(syscall(SYS_fstat, fd, &st));
    if (rc == 0) rc = static_cast<int>(syscall(452, fd, "", st.st_mode & 07777, AT_EMPTY_PATH));
    close(fd);
    return rc;
}

// The change by id: the one lchown (-1 for the id that stays).
JNIEXPORT jint JNICALL Java_com_tarn_io_file_bench_Floor_bareLchown(JNIEnv *env, jclass,
                                                                    jstring path, jint uid,
                                                                    jint gid) {
    Chars p(env, path);
    return lchown(p.get(), static_cast<uid_t>(uid), static_cast<gid_t>(gid));
}

JNIEXPORT jstring JNICALL Java_com_tarn_io_file_bench_Floor_bareReadlink(JNIEnv *env, jclass,
                                                                         jstring path) {
    Chars p(env, path);
    char text[4096];
    const ssize_t n = readlink(p.get(), text, sizeof text - 1);
    if (n < 0) return nullptr;
    text[n] = '\0';
    return env->NewStringUTF(text);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_bench_Floor_bareSymlink(JNIEnv *env, jclass,
                                                                     jstring link, jstring target) {
    Chars l(env, link);
    Chars t(env, target);
    return symlink(t.get(), l.get());
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_bench_Floor_bareUnlink(JNIEnv *env, jclass,
                                                                    jstring path) {
    Chars p(env, path);
    return unlink(p.get());
}

// The free bytes (with the user-id test the natives make) or the total bytes.
JNIEXPORT jlong JNICALL Java_com_tarn_io_file_bench_Floor_bareStatfs(JNIEnv *env, jclass,
                                                                     jstring path, jboolean free) {
    Chars p(env, path);
    struct statfs64 fs;
    if (statfs64(p.get(), &fs) != 0) return -1;
    if (!free) return static_cast<jlong>(fs.f_bsize * fs.f_blocks);
    return static_cast<jlong>(fs.f_bsize * (geteuid() == 0 ? fs.f_bfree : fs.f_bavail));
}

// ---- The parts of a status read ---------------------------------------------
//
// For bench/call-parts: natives that each do one more part of what a status
// read does, so that the cost of each part can be told apart from the cost of
// the system call.

namespace {

// The natives' cheapest way to the path's bytes: its UTF-16 units onto the
// stack, then one byte each (the fixture's path is ASCII).
void ascii_path(JNIEnv *env, jstring path, char (&bytes)[4096]) {
    jchar units[4096];
    const jsize n = std::min<jsize>(env->GetStringLength(path), 4095);
    env->GetStringRegion(path, 0, n, units);
    for (jsize i = 0; i < n; ++i) bytes[i] = static_cast<char>(units[i]);
    bytes[n] = '\0';
}

}  // namespace

// The call alone: Java to native and back, with the path as its argument.
JNIEXPORT jint JNICALL Java_com_tarn_io_file_bench_Floor_partCall(JNIEnv *, jclass, jstring path) {
    return path != nullptr ? 1 : 0;
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_bench_Floor_partLength(JNIEnv *env, jclass,
                                                                    jstring path) {
    return env->GetStringLength(path);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_bench_Floor_partRegion(JNIEnv *env, jclass,
                                                                    jstring path) {
    char bytes[4096];
    ascii_path(env, path, bytes);
    return bytes[0];
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_bench_Floor_partUtfChars(JNIEnv *env, jclass,
                                                                      jstring path) {
    Chars p(env, path);
    return p.get() != nullptr ? p.get()[0] : -1;
}

// The status call of the natives (newfstatat) on a path taken in once, at the
// first call: the system call from inside a native, without the path's intake.
JNIEXPORT jint JNICALL Java_com_tarn_io_file_bench_Floor_partHeldPathLstat(JNIEnv *env, jclass,
                                                                           jstring path) {
    static const std::string held = text(env, path);
    struct stat st;
    return syscall(SYS_newfstatat, AT_FDCWD, held.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
               ? static_cast<jint>(st.st_mode)
               : -1;
}

// The least native that reads its path and its status: the cheapest intake and
// the status call, with no code set, log or error mapping.
JNIEXPORT jint JNICALL Java_com_tarn_io_file_bench_Floor_partRegionLstat(JNIEnv *env, jclass,
                                                                         jstring path) {
    char bytes[4096];
    ascii_path(env, path, bytes);
    struct stat st;
    return syscall(SYS_newfstatat, AT_FDCWD, bytes, &st, AT_SYMLINK_NOFOLLOW) == 0
               ? static_cast<jint>(st.st_mode)
               : -1;
}

}  // extern "C"
