// Calls the natives straight from C++, inside a JVM, with no Java frame
// around them: the cost of the library itself, without the Java-to-native
// call. Two modes:
//
//   orvane_bench_probe --dir DIR --user U --uid N --group G [--benchmark_filter=...]
//       Google Benchmark of every native called from C++ and of the floor
//       benchmarks (console output); --benchmark_enable_random_interleaving
//       mixes their repetitions.
//   orvane_bench_probe --dir DIR --user U --uid N --group G --op NAME --calls N
//       N calls of one native inside probe_loop(), for callgrind
//       (--toggle-collect=probe_loop) to count the instructions of exactly
//       those calls.
//
// The log switches are read from the environment as at load; the log's
// output (standard output) is best sent to /dev/null.
#include <benchmark/benchmark.h>
#include <jni.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Orvane_log.h"
#include "floor.hpp"

#include "com_tarn_io_file_UnixOrvane.h"

// Weak, so that the probe links while a native is still missing from the
// library; a missing one is skipped.
#pragma weak Java_com_tarn_io_file_UnixOrvane_getUserPermissions
#pragma weak Java_com_tarn_io_file_UnixOrvane_setPermissions
#pragma weak Java_com_tarn_io_file_UnixOrvane_isSetUIDBit
#pragma weak Java_com_tarn_io_file_UnixOrvane_setUIDBit
#pragma weak Java_com_tarn_io_file_UnixOrvane_getFileOwner
#pragma weak Java_com_tarn_io_file_UnixOrvane_setFileOwner
#pragma weak Java_com_tarn_io_file_UnixOrvane_isSymLink
#pragma weak Java_com_tarn_io_file_UnixOrvane_getSymLinkValue
#pragma weak Java_com_tarn_io_file_UnixOrvane_createSymLink
#pragma weak Java_com_tarn_io_file_UnixOrvane_symlinkDelete
#pragma weak Java_com_tarn_io_file_UnixOrvane_getFreeSpace
#pragma weak Java_com_tarn_io_file_UnixOrvane_getFileSystemSize
#pragma weak Java_com_tarn_io_file_UnixOrvane_getMountedFileSystems

namespace {

JNIEnv *env = nullptr;

struct Strings {
    jstring file, link, new_link, link_text, dir, user, uid;
};
Strings s;

void drop(jobject o) {
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        std::exit(3);
    }
    if (o != nullptr) env->DeleteLocalRef(o);
}

using Call = std::function<long()>;

std::map<std::string, Call> calls() {
    return {
        {"getUserPermissions",
         [] { return Java_com_tarn_io_file_UnixOrvane_getUserPermissions(env, nullptr, s.file); }},
        {"setPermissions",
         [] {
             Java_com_tarn_io_file_UnixOrvane_setPermissions(env, nullptr, s.file, 6, 4, 0);
             return 0L;
         }},
        {"isSetUIDBit",
         [] { return Java_com_tarn_io_file_UnixOrvane_isSetUIDBit(env, nullptr, s.file); }},
        {"setUIDBit",
         [] {
             Java_com_tarn_io_file_UnixOrvane_setUIDBit(env, nullptr, s.file, 0);
             return 0L;
         }},
        {"getFileOwner",
         [] {
             drop(Java_com_tarn_io_file_UnixOrvane_getFileOwner(env, nullptr, s.file));
             return 0L;
         }},
        {"setFileOwner by name",
         [] {
             Java_com_tarn_io_file_UnixOrvane_setFileOwner(env, nullptr, s.file, s.user);
             return 0L;
         }},
        {"setFileOwner by id",
         [] {
             Java_com_tarn_io_file_UnixOrvane_setFileOwner(env, nullptr, s.file, s.uid);
             return 0L;
         }},
        {"isSymLink",
         [] { return Java_com_tarn_io_file_UnixOrvane_isSymLink(env, nullptr, s.link); }},
        {"getSymLinkValue",
         [] {
             drop(Java_com_tarn_io_file_UnixOrvane_getSymLinkValue(env, nullptr, s.link));
             return 0L;
         }},
        {"createSymLink + symlinkDelete",
         [] {
             Java_com_tarn_io_file_UnixOrvane_createSymLink(env, nullptr, s.new_link, s.link_text);
             Java_com_tarn_io_file_UnixOrvane_symlinkDelete(env, nullptr, s.new_link);
             return 0L;
         }},
        {"getFreeSpace",
         [] {
             return static_cast<long>(
                 Java_com_tarn_io_file_UnixOrvane_getFreeSpace(env, nullptr, s.dir));
         }},
        {"getFileSystemSize",
         [] {
             return static_cast<long>(
                 Java_com_tarn_io_file_UnixOrvane_getFileSystemSize(env, nullptr, s.dir));
         }},
        {"getMountedFileSystems",
         [] {
             drop(Java_com_tarn_io_file_UnixOrvane_getMountedFileSystems(env, nullptr));
             return 0L;
         }},
    };
}

// The calls that callgrind counts.
__attribute__((noinline)) long probe_loop(const Call &call, long n) {
    long sum = 0;
    for (long i = 0; i < n; ++i) sum += call();
    return sum;
}

jstring make(const std::string &text) { return env->NewStringUTF(text.c_str()); }

}  // namespace

int main(int argc, char **argv) {
    std::setlocale(LC_ALL, "");
    benchmark::Initialize(&argc, argv);
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2) args[argv[i] + 2] = argv[i + 1];
    for (const char *key : {"dir", "user", "uid"}) {
        if (!args.count(key)) {
            std::fprintf(stderr, "missing --%s\n", key);
            return 2;
        }
    }

    JavaVMOption options[] = {{const_cast<char *>("-Xint"), nullptr},
                              {const_cast<char *>("-XX:+UseSerialGC"), nullptr},
                              {const_cast<char *>("-XX:-UsePerfData"), nullptr}};
    JavaVMInitArgs vm_args{JNI_VERSION_1_8, 3, options, JNI_FALSE};
    JavaVM *vm = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void **>(&env), &vm_args) != JNI_OK) {
        std::fprintf(stderr, "no JVM\n");
        return 2;
    }
    // As JNI_OnLoad would, had the JVM loaded the library.
    Orvane_log_init_dbg();

    const std::string dir = args["dir"];
    s = {make(dir + "/file"), make(dir + "/link"), make(dir + "/new-link"), make("file"),
         make(dir),           make(args["user"]),  make(args["uid"])};

    // Natives not in the library (yet) are left out.
    auto table = calls();
    const std::map<std::string, bool> present = {
        {"getUserPermissions", &Java_com_tarn_io_file_UnixOrvane_getUserPermissions != nullptr},
        {"setPermissions", &Java_com_tarn_io_file_UnixOrvane_setPermissions != nullptr},
        {"isSetUIDBit", &Java_com_tarn_io_file_UnixOrvane_isSetUIDBit != nullptr},
        {"setUIDBit", &Java_com_tarn_io_file_UnixOrvane_setUIDBit != nullptr},
        {"getFileOwner", &Java_com_tarn_io_file_UnixOrvane_getFileOwner != nullptr},
        {"setFileOwner by name", &Java_com_tarn_io_file_UnixOrvane_setFileOwner != nullptr},
        {"setFileOwner by id", &Java_com_tarn_io_file_UnixOrvane_setFileOwner != nullptr},
        {"isSymLink", &Java_com_tarn_io_file_UnixOrvane_isSymLink != nullptr},
        {"getSymLinkValue", &Java_com_tarn_io_file_UnixOrvane_getSymLinkValue != nullptr},
        {"createSymLink + symlinkDelete",
         &Java_com_tarn_io_file_UnixOrvane_createSymLink != nullptr &&
             &Java_com_tarn_io_file_UnixOrvane_symlinkDelete != nullptr},
        {"getFreeSpace", &Java_com_tarn_io_file_UnixOrvane_getFreeSpace != nullptr},
        {"getFileSystemSize", &Java_com_tarn_io_file_UnixOrvane_getFileSystemSize != nullptr},
        {"getMountedFileSystems",
         &Java_com_tarn_io_file_UnixOrvane_getMountedFileSystems != nullptr},
    };
    for (const auto &[name, here] : present)
        if (!here) table.erase(name);
    if (args.count("op")) {
        auto found = table.find(args["op"]);
        if (found == table.end()) {
            std::fprintf(stderr, "no such op: %s\n", args["op"].c_str());
            return 2;
        }
        const long n = args.count("calls") ? std::atol(args["calls"].c_str()) : 1000;
        probe_loop(found->second, 10);  // first calls: lazy binding, first look-ups
        const long sum = probe_loop(found->second, n);
        std::fprintf(stderr, "%s: %ld calls (sum %ld)\n", args["op"].c_str(), n, sum);
        return 0;
    }
    orvane_bench::register_floors(orvane_bench::FloorFixture::in(
        dir, args["user"], args.count("group") ? args["group"] : args["user"]));
    for (const auto &[name, call] : table) {
        benchmark::RegisterBenchmark(name.c_str(), [call = call](benchmark::State &state) {
            for (auto _ : state) benchmark::DoNotOptimize(call());
        })->Unit(benchmark::kNanosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
