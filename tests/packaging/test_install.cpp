// Installs the build into a temporary prefix, stripped as the Debian package is, and checks that
// the installed tree is the program's own layout and that it still works there and when moved.

#include "core/useful_routines_unit.h"
#include "test_support.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <filesystem>

using namespace Qt::StringLiterals;

namespace
{

const QString kAppId = QStringLiteral(TAVIK_APP_ID);
const QString kAppDir = QStringLiteral(TAVIK_APPDIR_IN_PREFIX);
constexpr bool kHasDataTool = TAVIK_HAS_DATA_TOOL;

// Relative paths of the files below a folder, without the placeholder files that keep empty
// folders in git.
QStringList filesBelow(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() != u".keep")
            files << QDir(root).relativeFilePath(path);
    }
    files.sort();
    return files;
}

// "Key=value" lines of the [Desktop Entry] group.
QHash<QString, QString> desktopEntry(const QString &path)
{
    QHash<QString, QString> entry;
    const QStringList lines = QString::fromUtf8(ReadBytes(path)).split(u'\n');
    bool inGroup = false;
    for (const QString &line : lines) {
        if (line.startsWith(u'['))
            inGroup = line == u"[Desktop Entry]";
        else if (inGroup && line.contains(u'='))
            entry.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return entry;
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_prefix;

    QString installed(const QString &relative) const { return m_prefix + u'/' + relative; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_prefix = m_root.filePath(u"prefix"_s);
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(TAVIK_CMAKE_COMMAND),
                      {u"--install"_s, QStringLiteral(TAVIK_BUILD_DIR), u"--prefix"_s, m_prefix,
                       u"--strip"_s});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
                 install.readAll().constData());
    }

    void programsAndLinks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("tavik") << u"tavik"_s;
        if (kHasDataTool)
            QTest::newRow("tavik-data") << u"tavik-data"_s;
    }
    void programsAndLinks()
    {
        QFETCH(QString, name);
        const QFileInfo program(installed(kAppDir + u'/' + name));
        QVERIFY2(program.isFile() && !program.isSymLink() && program.isExecutable(),
                 qPrintable(program.filePath()));

        // A relative link, so that the tree can be moved; it leads to the program itself, whose
        // own folder is then the one with the data.
        const QString link = installed(u"bin/"_s + name);
        QVERIFY2(QFileInfo(link).isSymLink(), qPrintable(link));
        const std::filesystem::path target =
            std::filesystem::read_symlink(QFile::encodeName(link).constData());
        QVERIFY2(target.is_relative(), target.c_str());
        QCOMPARE(QFileInfo(link).canonicalFilePath(), program.canonicalFilePath());
    }

    // Everything the program opens beside itself in the build is installed beside it, byte for
    // byte: the data folder as built (generated files included), the help documents and the
    // authors' settings.
    void filesBesideProgram_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        const QString builtData = BuiltBinDir() + u"/data"_s;
        for (const QString &file : filesBelow(builtData))
            QTest::newRow(qPrintable(u"data/"_s + file))
                << builtData + u'/' + file << kAppDir + u"/data/"_s + file;
        for (const QString &folder : {u"help"_s, u"config"_s}) {
            const QString root = SourceDir() + u'/' + folder;
            for (const QString &file : filesBelow(root))
                QTest::newRow(qPrintable(folder + u'/' + file))
                    << root + u'/' + file << kAppDir + u'/' + file;
        }
        QTest::newRow("contents file") << builtData + u"/toc.txt"_s << kAppDir + u"/data/toc.txt"_s;
    }
    void filesBesideProgram()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QVERIFY2(QFileInfo::exists(source), qPrintable(source));
        QVERIFY2(QFileInfo(installed(target)).isFile(), qPrintable(target));
        QVERIFY(ReadBytes(installed(target)) == ReadBytes(source));
    }

    // The settings file is the user's, written by the program; the installation brings none,
    // nor the placeholders of empty source folders.
    void noSettingsOrPlaceholders()
    {
        const QStringList files = filesBelow(m_prefix);
        for (const QString &file : files) {
            QVERIFY2(QFileInfo(file).fileName() != u"tavik.ini", qPrintable(file));
        }
        QDirIterator it(m_prefix, {u".keep"_s}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
    }

    void icons_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : {TAVIK_ICON_SIZES})
            QTest::newRow(qPrintable(u"%1x%1"_s.arg(size))) << size;
    }
    void icons()
    {
        QFETCH(int, size);
        const QString path =
            installed(u"share/icons/hicolor/%1x%1/apps/%2.png"_s.arg(size).arg(kAppId));
        QImage image;
        QVERIFY2(image.load(path, "PNG"), qPrintable(path));
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
    }

    // The menu shows the icon the windows show.
    void scalableIconIsTheWindowIcon()
    {
        const QByteArray windowIcon = ReadBytes(u":/tavik.svg"_s);
        QVERIFY(!windowIcon.isEmpty());
        QCOMPARE(ReadBytes(installed(u"share/icons/hicolor/scalable/apps/%1.svg"_s.arg(kAppId))),
                 windowIcon);
    }

    // The validators check each file alone; the names that tie them to each other and to the
    // installed programs are checked here.
    void desktopEntryAndMetainfoAgree()
    {
        const QString desktopName = kAppId + u".desktop"_s;
        const QString desktopPath = installed(u"share/applications/"_s + desktopName);
        QVERIFY2(QFileInfo::exists(desktopPath), qPrintable(desktopPath));
        const QHash<QString, QString> entry = desktopEntry(desktopPath);

        const QString exec = entry.value(u"Exec"_s).section(u' ', 0, 0);
        QVERIFY2(!exec.contains(u'/'), qPrintable(exec)); // found on PATH wherever the prefix is
        QVERIFY2(QFileInfo(installed(u"bin/"_s + exec)).isExecutable(), qPrintable(exec));
        QCOMPARE(entry.value(u"Icon"_s), kAppId);
        QCOMPARE(entry.value(u"StartupWMClass"_s), exec);

        QFile metainfo(installed(u"share/metainfo/%1.metainfo.xml"_s.arg(kAppId)));
        QVERIFY2(metainfo.open(QIODevice::ReadOnly), qPrintable(metainfo.fileName()));
        QXmlStreamReader xml(&metainfo);
        QString id;
        QString launchable;
        QString release;
        QStringList binaries;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"id")
                id = xml.readElementText();
            else if (xml.name() == u"launchable")
                launchable = xml.readElementText();
            else if (xml.name() == u"binary")
                binaries << xml.readElementText();
            else if (xml.name() == u"release" && release.isEmpty())
                release = xml.attributes().value(u"version"_s).toString();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(id, kAppId);
        QCOMPARE(launchable, desktopName);
        QCOMPARE(release, QStringLiteral(TAVIK_PROJECT_VERSION));
        QVERIFY(binaries.contains(exec));
        for (const QString &binary : std::as_const(binaries))
            QVERIFY2(QFileInfo(installed(u"bin/"_s + binary)).isExecutable(), qPrintable(binary));
    }

    // Stripping keeps the version note the About box reads.
    void strippedProgramKeepsItsVersion()
    {
        QCOMPARE(GetVersionText(installed(kAppDir + u"/tavik"_s)), u"1.0.1"_s);
    }

    // Started through its link in a folder it may not write to, the program runs, and it copies
    // nothing into the user's configuration folder on its first start.
    void startsThroughItsLink()
    {
        const QString appDir = installed(kAppDir);
        const QFile::Permissions writable = QFile::permissions(appDir);
        QVERIFY(QFile::setPermissions(appDir, writable & ~(QFile::WriteOwner | QFile::WriteGroup |
                                                           QFile::WriteOther | QFile::WriteUser)));
        const auto restore = qScopeGuard([&] { QFile::setPermissions(appDir, writable); });
        const QStringList before = filesBelow(m_prefix);

        const QString config = m_root.filePath(u"config"_s);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_CONFIG_HOME"_s, config);
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(m_root.path()); // not the program's folder
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(installed(u"bin/tavik"_s), {});
        QVERIFY(program.waitForStarted());
        // Still running after a few seconds: it found its libraries, plugins and files.
        const bool ended = program.waitForFinished(4000);
        const QByteArray output = program.readAll();
        QVERIFY2(!ended, output.constData());
        program.kill();
        program.waitForFinished();

        QCOMPARE(filesBelow(m_prefix), before);
        QCOMPARE(filesBelow(config), QStringList());
    }

    // Moved as a whole, the tree still works: the data tool finds the data beside itself.
    // Runs last because it moves the tree.
    void movedTreeStillWorks()
    {
        if (!kHasDataTool)
            QSKIP("this build has no tavik-data");
        const QString moved = m_root.filePath(u"moved"_s);
        QVERIFY(QDir().rename(m_prefix, moved));
        m_prefix = moved;

        QProcess tool;
        tool.setWorkingDirectory(m_root.path());
        tool.start(installed(u"bin/tavik-data"_s), {u"tree"_s, u"--json"_s});
        QVERIFY(tool.waitForFinished(60000));
        const QByteArray errors = tool.readAllStandardError();
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
                 errors.constData());
        QJsonParseError error;
        const QJsonDocument tree = QJsonDocument::fromJson(tool.readAllStandardOutput(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QVERIFY(tree.isArray());
        QVERIFY(!tree.array().isEmpty());
    }
};

TAVIK_TEST_MAIN(TestInstall)
#include "test_install.moc"
