// The inputs the fuzz targets found faults with (tests/robustness/regressions/<target>/) and
// their seed corpora (fuzz/corpus/<target>/), run through the fuzz targets' own code and
// checks, built here with the program's compiler. A check that fails names itself.

#include "fuzz_support.h"
#include "test_support.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <set>

using namespace Qt::StringLiterals;

#define TAVIK_FUZZ_TARGET(name)                                                                    \
    extern "C" int fuzz_##name##_init(int *, char ***);                                            \
    extern "C" int fuzz_##name##_one(const uint8_t *, size_t);
TAVIK_FUZZ_TARGET(contents)
TAVIK_FUZZ_TARGET(file_url)
TAVIK_FUZZ_TARGET(test_file)
TAVIK_FUZZ_TARGET(record)
TAVIK_FUZZ_TARGET(jpeg)
TAVIK_FUZZ_TARGET(settings)
TAVIK_FUZZ_TARGET(ini_text)
TAVIK_FUZZ_TARGET(authors)
TAVIK_FUZZ_TARGET(import)
TAVIK_FUZZ_TARGET(results)
TAVIK_FUZZ_TARGET(html_text)
TAVIK_FUZZ_TARGET(gift)
TAVIK_FUZZ_TARGET(moodle)
TAVIK_FUZZ_TARGET(source)

namespace
{

struct Target {
    const char *name;
    int (*init)(int *, char ***);
    int (*one)(const uint8_t *, size_t);
};

#define TAVIK_FUZZ_ENTRY(name)                                                                     \
    Target                                                                                         \
    {                                                                                              \
        "fuzz_" #name, fuzz_##name##_init, fuzz_##name##_one                                       \
    }
const Target Targets[] = {
    TAVIK_FUZZ_ENTRY(contents), TAVIK_FUZZ_ENTRY(file_url),  TAVIK_FUZZ_ENTRY(test_file),
    TAVIK_FUZZ_ENTRY(record),   TAVIK_FUZZ_ENTRY(jpeg),      TAVIK_FUZZ_ENTRY(settings),
    TAVIK_FUZZ_ENTRY(ini_text), TAVIK_FUZZ_ENTRY(authors),   TAVIK_FUZZ_ENTRY(import),
    TAVIK_FUZZ_ENTRY(results),  TAVIK_FUZZ_ENTRY(html_text), TAVIK_FUZZ_ENTRY(gift),
    TAVIK_FUZZ_ENTRY(moodle),   TAVIK_FUZZ_ENTRY(source)};

} // namespace

class TestFuzzRegressions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inputs_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("path");
        int regressions = 0;
        for (int t = 0; t < int(std::size(Targets)); ++t) {
            const QString name = QString::fromLatin1(Targets[t].name);
            const QStringList folders{SourceDir() + u"/tests/robustness/regressions/"_s + name,
                                      SourceDir() + u"/fuzz/corpus/"_s + name};
            for (const QString &folder : folders) {
                const QDir dir(folder);
                for (const QString &file : dir.entryList(QDir::Files, QDir::Name)) {
                    // "fuzz_record/regressions/name" or "fuzz_record/corpus/name"
                    QTest::addRow("%s/%s/%s", Targets[t].name,
                                  qPrintable(dir.path().section(u'/', -2, -2)), qPrintable(file))
                        << t << dir.filePath(file);
                    regressions += folder.contains(u"/regressions/"_s);
                }
            }
        }
        // The saved inputs are found at all (a wrong source folder would pass vacuously).
        if (regressions == 0)
            qFatal("no saved fuzz inputs below %s", qPrintable(SourceDir()));
    }
    void inputs()
    {
        QFETCH(int, target);
        QFETCH(QString, path);
        static std::set<int> initialised;
        const Target &entry = Targets[target];
        if (initialised.insert(target).second)
            entry.init(nullptr, nullptr);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        try {
            entry.one(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
        } catch (const fuzz::CheckFailure &failure) {
            QFAIL(failure.what());
        }
    }
};

TAVIK_TEST_MAIN(TestFuzzRegressions)
#include "test_fuzz_regressions.moc"
