#include "support/cli_runner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace lexiweave;

// A file that -o or -i replaces stays the user's: its owner, group, mode,
// ACLs and attributes, its hard links and symbolic links, any name the
// system allows; a file the user may not write is refused before anything
// is read, one they may write is written also in a folder they may not.
// Each case is a shell script, as a user or an administrator would try it;
// "$AS" runs a command as the user nobody when the test runs as root (the
// test's own user otherwise), whose permissions the case is about.
class CliReplacedFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void replacedFiles_data();
    void replacedFiles();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    bool m_attributes = false; // the file system of the temporary folder keeps ACLs and user attributes
};

enum Needs { Nothing, Root, Attributes };

void CliReplacedFilesTest::initTestCase()
{
    QTemporaryDir probe;
    QVERIFY(probe.isValid());
    m_attributes = runCliScript(QStringLiteral("touch p && setfacl -m u:nobody:r p && setfattr -n user.probe -v 1 p"),
                                probe.path())
                       .exitCode
        == 0;
}

void CliReplacedFilesTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // Everybody may work in it, so that nobody can too.
    if (::geteuid() == 0)
        QVERIFY(QFile::setPermissions(m_folder->path(), QFileDevice::Permissions(0x7777)));
}

void CliReplacedFilesTest::replacedFiles_data()
{
    QTest::addColumn<int>("needs");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("expected"); // what the script prints
    QTest::addColumn<QByteArray>("errors");

    const QByteArray sorted("a\nb\n");
    const QByteArray unsorted("b\na\n");
    const QString input = QStringLiteral("printf 'b\\na\\n' > in.txt; chmod 644 in.txt; ");

    // Owner and group, which only root can give away.
    for (const QString &run : {QStringLiteral("-i u.txt"), QStringLiteral("u.txt -o u.txt")}) {
        QTest::addRow("owner and group, sort %s", qPrintable(run))
            << int(Root)
            << QStringLiteral("printf 'b\\na\\n' > u.txt; chown nobody:nogroup u.txt; chmod 640 u.txt; "
                              "\"$CLI\" sort %1; stat -c '%U:%G %a %h' u.txt; cat u.txt").arg(run)
            << "nobody:nogroup 640 1\n" + sorted << QByteArray();
    }
    QTest::newRow("another's file the user may write keeps its owner")
        << int(Root)
        << QStringLiteral("printf 'b\\na\\n' > g.txt; chown root:nogroup g.txt; chmod 664 g.txt; "
                          "$AS \"$CLI\" sort -i g.txt; stat -c '%U:%G %a' g.txt; cat g.txt")
        << "root:nogroup 664\n" + sorted << QByteArray();
    QTest::newRow("a file of one link is replaced at once")
        << int(Nothing)
        << QStringLiteral("printf 'b\\na\\n' > one.txt; exec 3< one.txt; \"$CLI\" sort -i one.txt; cat one.txt - <&3")
        << sorted + unsorted << QByteArray();

    // ACLs and extended attributes.
    const QByteArray acl("user::rw-\nuser:nobody:rw-\ngroup::r--\nmask::rw-\nother::r--\n\n");
    for (const QString &run : {QStringLiteral("-i f"), QStringLiteral("f -o f")}) {
        QTest::addRow("ACL and attribute, sort %s", qPrintable(run))
            << int(Attributes)
            << QStringLiteral("printf 'b\\na\\n' > f; chmod 644 f; setfacl -m u:nobody:rw f; "
                              "setfattr -n user.note -v kept f; \"$CLI\" sort %1; stat -c %A f; getfacl -c f; "
                              "getfattr --only-values -n user.note f; echo; cat f").arg(run)
            << "-rw-rw-r--\n" + acl + "kept\n" + sorted << QByteArray();
    }
    QTest::newRow("a folder's default ACL is not added")
        << int(Attributes)
        << QStringLiteral("mkdir d; printf 'b\\na\\n' > d/f; chmod 644 d/f; setfacl -d -m u:nobody:rwx d; "
                          "\"$CLI\" sort -i d/f; stat -c %A d/f; getfacl -c d/f; cat d/f")
        << "-rw-r--r--\nuser::rw-\ngroup::r--\nother::r--\n\n" + sorted << QByteArray();

    // Permission as the system gives it: refused before anything is read
    // (the input is unreadable), allowed where the file itself may be written.
    const QByteArray denied("lexiweave-cli: ro.txt: Permission denied\n");
    QTest::newRow("-o into a file the user may not write")
        << int(Nothing)
        << QStringLiteral("echo old > ro.txt; chmod 444 ro.txt; printf x > secret.txt; chmod 000 secret.txt; "
                          "$AS \"$CLI\" sort secret.txt -o ro.txt; echo $?; "
                          "cat ro.txt")
        << QByteArray("1\nold\n") << denied;
    QTest::newRow("-o of a block by block run into a file the user may not write")
        << int(Nothing)
        << QStringLiteral("echo old > ro.txt; chmod 444 ro.txt; printf x > secret.txt; chmod 000 secret.txt; "
                          "$AS \"$CLI\" case --to upper secret.txt -o ro.txt; "
                          "echo $?; cat ro.txt")
        << QByteArray("1\nold\n") << denied;
    QTest::newRow("-i of a file the user may not write")
        << int(Nothing)
        << QStringLiteral("printf 'b\\na\\n' > ro.txt; chmod 444 ro.txt; $AS \"$CLI\" sort -i ro.txt; echo $?; "
                          "cat ro.txt")
        << "1\n" + unsorted << denied;
    for (const QString &run : {QStringLiteral("-i locked/w.txt"), QStringLiteral("in.txt -o locked/w.txt")}) {
        QTest::addRow("writable file in a folder the user may not write, sort %s", qPrintable(run))
            << int(Nothing)
            << input
                   + QStringLiteral("mkdir locked; printf 'b\\na\\n' > locked/w.txt; chmod 666 locked/w.txt; "
                                    "chmod 555 locked; $AS \"$CLI\" sort %1; echo $?; cat locked/w.txt; "
                                    "ls -A locked; chmod 755 locked").arg(run)
            << "0\n" + sorted + "w.txt\n" << QByteArray();
    }

    // Links.
    for (const QString &run : {QStringLiteral("-i a"), QStringLiteral("a -o a")}) {
        QTest::addRow("hard link, sort %s", qPrintable(run))
            << int(Nothing)
            << QStringLiteral("printf 'b\\na\\n' > a; ln a b; \"$CLI\" sort %1; stat -c %h a; cat b; ls -A").arg(run)
            << "2\n" + sorted + "a\nb\n" << QByteArray();
    }
    QTest::newRow("hard link, failed run")
        << int(Nothing)
        << QStringLiteral("printf '1,a\\n2\\n' > a.csv; ln a.csv b.csv; "
                          "\"$CLI\" column --delimiter , --column 1 -i a.csv; echo $?; cat b.csv; ls -A")
        << QByteArray("1\n1,a\n2\na.csv\nb.csv\n")
        << QByteArray("lexiweave-cli: column: a.csv: line 2 has no column 1 (columns count from 0)\n");
    QTest::newRow("symbolic link")
        << int(Nothing)
        << QStringLiteral("printf 'b\\na\\n' > t; ln -s t l; \"$CLI\" sort -i l; readlink l; cat t")
        << "t\n" + sorted << QByteArray();
    QTest::newRow("dangling link: its target is made")
        << int(Nothing)
        << input + QStringLiteral("ln -s made.txt l; \"$CLI\" sort in.txt -o l; readlink l; cat made.txt")
        << "made.txt\n" + sorted << QByteArray();
    QTest::newRow("dangling links into a folder")
        << int(Nothing)
        << input + QStringLiteral("mkdir sub; ln -s sub/next l; ln -s made.txt sub/next; \"$CLI\" sort in.txt -o l; "
                                  "cat sub/made.txt")
        << sorted << QByteArray();
    QTest::newRow("link loop")
        << int(Nothing)
        << input + QStringLiteral("ln -s l1 l2; ln -s l2 l1; \"$CLI\" sort in.txt -o l1; echo $?")
        << QByteArray("1\n")
        << QByteArray("lexiweave-cli: l1: Too many levels of symbolic links\n");

    // The longest name the system allows.
    const QString longName = QStringLiteral("n=$(head -c 255 /dev/zero | tr '\\000' n); printf 'b\\na\\n' > $n; ");
    for (const QString &run : {QStringLiteral("-i $n"), QStringLiteral("$n -o $n")}) {
        QTest::addRow("name of 255 bytes, sort %s", qPrintable(run))
            << int(Nothing) << longName + QStringLiteral("\"$CLI\" sort %1; echo $?; cat $n; ls -A | wc -l").arg(run)
            << "0\n" + sorted + "1\n" << QByteArray();
    }
}

void CliReplacedFilesTest::replacedFiles()
{
    QFETCH(int, needs);
    QFETCH(QString, script);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, errors);

    const bool root = ::geteuid() == 0;
    if (needs == Root && !root)
        QSKIP("Only root can give a file to another user");
    if (needs == Attributes && !m_attributes)
        QSKIP("The temporary folder's file system keeps no ACLs or user attributes (or acl and attr are missing)");
    const QString as = root ? QStringLiteral("AS='setpriv --reuid=nobody --regid=nogroup --clear-groups'; ")
                            : QStringLiteral("AS=; ");
    const CliRun result = runCliScript(as + script, m_folder->path());
    QCOMPARE(result.err, errors);
    QCOMPARE(result.out, expected);
}

QTEST_GUILESS_MAIN(CliReplacedFilesTest)
#include "tst_cli_replaced_files.moc"
