// Feeds every seed and every input a fuzzer once found through the fuzzers' own entry points.
#include "fuzz_entries.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace platterix::fuzz {
namespace {

class FuzzInputs : public ::testing::TestWithParam<Target> {};

// The files of corpus/<target>/ and regressions/<target>/.
QStringList inputsOf(const char* target) {
    QStringList files;
    for (const char* kind : {"corpus", "regressions"}) {
        const QDir folder(QStringLiteral(PLATTERIX_FUZZ_DIR "/%1/%2").arg(kind, target));
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
            files.append(folder.filePath(name));
        }
    }
    return files;
}

TEST_P(FuzzInputs, EveryKnownInputPassesTheChecks) {
    const Target target = GetParam();
    const QStringList files = inputsOf(target.name);
    // A seed corpus that went missing would make this test pass without running anything.
    ASSERT_FALSE(files.isEmpty()) << "no seed corpus for " << target.name;
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        const QString problem =
            target.entry(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                         static_cast<std::size_t>(bytes.size()));
        EXPECT_TRUE(problem.isEmpty()) << path.toStdString() << ": " << problem.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace platterix::fuzz
