// Runs the inputs of a fuzz target once each, without fuzzing:
//
//   fuzz_replay TARGET CORPUS [FINDINGS...]
//
// Each argument after the target is a file or a folder whose files are all
// taken (in name order). The corpus must hold at least one input; folders of
// findings may be missing or empty.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstring>

// Each name listed in FuzzTargets.inc becomes two declarations with that name as a suffix, so
// several targets can be linked into one program without their entry points clashing.
#define PRESSMOOR_FUZZ_TARGET(name)                                       \
    extern "C" int FuzzInitialize_##name(int* argc, char*** argv);        \
    extern "C" int FuzzTestOneInput_##name(const uint8_t* data, size_t size);
#include "FuzzTargets.inc"
#undef PRESSMOOR_FUZZ_TARGET

namespace {

struct Target {
    const char* name;
    int (*initialize)(int*, char***);
    int (*testOneInput)(const uint8_t*, size_t);
};

// The same list is read again, now as table rows: #name yields the text that main compares with
// argv[1]. A target added to the list therefore gets its declarations and its row together.
const Target kTargets[] = {
#define PRESSMOOR_FUZZ_TARGET(name) {#name, &FuzzInitialize_##name, &FuzzTestOneInput_##name},
#include "FuzzTargets.inc"
#undef PRESSMOOR_FUZZ_TARGET
};

// A path that is neither a file nor a folder gives an empty list, which main accepts for findings
// but not for the corpus. Files in subfolders are not taken.
QStringList InputsOf(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return {path};
    QStringList inputs;
    if (info.isDir()) {
        const QDir dir(path);
        for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
            inputs.append(dir.filePath(name));
    }
    return inputs;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET CORPUS [FINDINGS...]\n");
        return 2;
    }
    const Target* target = nullptr;
    for (const Target& t : kTargets) {
        if (std::strcmp(t.name, argv[1]) == 0)
            target = &t;
    }
    if (!target) {
        std::fprintf(stderr, "fuzz_replay: no target named %s\n", argv[1]);
        return 2;
    }
    // The initializer gets argc and argv by address, so the loop below works with whatever it
    // leaves in them.
    target->initialize(&argc, &argv);
    int replayed = 0;
    for (int i = 2; i < argc; ++i) {
        const QStringList inputs = InputsOf(QFile::decodeName(argv[i]));
        // Without this test a mistyped corpus path would end as a successful run of 0 inputs.
        if (i == 2 && inputs.isEmpty()) {
            std::fprintf(stderr, "fuzz_replay: the corpus %s holds no input\n", argv[i]);
            return 2;
        }
        for (const QString& input : inputs) {
            QFile file(input);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "fuzz_replay: cannot read %s\n", qPrintable(input));
                return 2;
            }
            const QByteArray bytes = file.readAll();
            // Written before the input runs, so that when a target aborts, the last such line
            // names the input responsible.
            std::fprintf(stderr, "%s: %s (%lld bytes)\n", target->name, qPrintable(input), static_cast<long long>(bytes.size()));
            target->testOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            ++replayed;
        }
    }
    std::fprintf(stderr, "%s: %d inputs replayed\n", target->name, replayed);
    return 0;
}
