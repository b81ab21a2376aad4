// Starts the real program on its own Xvfb display, waits for its window and checks a screenshot of it.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include <unistd.h>

#ifndef MODESHAPE_EXECUTABLE
#error "MODESHAPE_EXECUTABLE must name the program under test"
#endif

// Readable texts in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

const QString kCaption = QStringLiteral("Mode Shape Calculation (Jacobi)");

std::uint32_t BigEndian32(const QByteArray& data, int offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData()) + offset;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Reads a ZPixmap X window dump of 24 or 32 bits per pixel, the forms xwd writes for a TrueColor screen.
QImage ReadXwd(const QByteArray& data) {
    if (data.size() < 100)
        return {};
    const std::uint32_t headerSize = BigEndian32(data, 0);
    const int width = static_cast<int>(BigEndian32(data, 16));
    const int height = static_cast<int>(BigEndian32(data, 20));
    const std::uint32_t byteOrder = BigEndian32(data, 28);
    const std::uint32_t bitsPerPixel = BigEndian32(data, 44);
    const int bytesPerLine = static_cast<int>(BigEndian32(data, 48));
    const std::uint32_t colours = BigEndian32(data, 76);
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return {};
    const int bytesPerPixel = static_cast<int>(bitsPerPixel / 8);
    const qsizetype start = headerSize + colours * 12;
    if (data.size() < start + qsizetype{bytesPerLine} * height)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(data.constData()) + start + y * bytesPerLine;
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + bytesPerPixel * x;
            const unsigned char* low = byteOrder == 0 ? p : p + bytesPerPixel - 3;
            const std::uint32_t v = byteOrder == 0 ? (low[0] | (low[1] << 8) | (low[2] << 16))
                                                   : ((low[0] << 16) | (low[1] << 8) | low[2]);
            out[x] = 0xff000000u | v;
        }
    }
    return image;
}

class SmokeTest : public ::testing::Test {
protected:
    void SetUp() override { StartXvfb(QStringLiteral("1024x768x24")); }

    void StartXvfb(const QString& screen) {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xwd")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
            GTEST_SKIP() << "Xvfb, xwd or xwininfo missing (scripts/setup.sh installs them)";
        // Xvfb reports the display on the descriptor we give it (stdout) once it takes connections, and
        // ends at once where the number is in use. The numbers tried start where this process's id puts
        // them, so that tests run side by side (ctest -j) do not start on the number another has just
        // given up: a server starting while the last one on its number shuts down could not be reached.
        const int first = 100 + static_cast<int>(::getpid() % 4000) * 8;
        for (int n = 0; n < 64 && display_.isEmpty(); ++n) {
            xvfb_.setProgram(QStringLiteral("Xvfb"));
            xvfb_.setArguments({QStringLiteral(":") + QString::number(first + n),
                                QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), screen, QStringLiteral("-nolisten"),
                                QStringLiteral("tcp")});
            xvfb_.start();
            ASSERT_TRUE(xvfb_.waitForStarted(kPatience));
            // Every wait below ends as soon as what it waits for has happened; the deadlines only bound a
            // failure, and are generous because a first run on a fresh machine is slow (cold caches, the
            // keyboard map compiled for the first time).
            QByteArray number;
            for (const QDeadlineTimer deadline(kPatience);
                 !number.contains('\n') && !deadline.hasExpired();) {
                if (xvfb_.waitForFinished(0))
                    break;
                xvfb_.waitForReadyRead(100);
                number += xvfb_.readAllStandardOutput();
            }
            if (number.contains('\n'))
                display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
            else
                ASSERT_EQ(xvfb_.state(), QProcess::NotRunning)
                    << "Xvfb did not report a display: " << xvfb_.readAllStandardError().toStdString();
        }
        ASSERT_FALSE(display_.isEmpty()) << "Xvfb found no display free from :" << first;
    }

    void TearDown() override {
        for (QProcess* p : {&app_, &xvfb_})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(5000);
            }
    }

    QString Run(const QString& program, const QStringList& args) const {
        QProcess p;
        p.start(program, QStringList{QStringLiteral("-display"), display_} + args);
        p.waitForFinished(kPatience);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    // The longest any one step may take before the test gives up.
    static constexpr int kPatience = 60000;

    // Starts the program on the display with `args` and `extra` environment settings.
    void StartProgram(const QStringList& args, const QStringList& extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        for (const QString& setting : extra)
            env.insert(setting.section('=', 0, 0), setting.section('=', 1));
        app_.setProcessEnvironment(env);
        app_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app_.start(QStringLiteral(MODESHAPE_EXECUTABLE), args);
        ASSERT_TRUE(app_.waitForStarted(kPatience));
    }

    // Where the mapped window named `name` is, once it is mapped; an empty rectangle if it never is.
    QRect WaitForWindow(const QString& name) {
        const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)"));
        const QRegularExpression y(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)"));
        const QRegularExpression w(QStringLiteral("Width:\\s+(\\d+)"));
        const QRegularExpression h(QStringLiteral("Height:\\s+(\\d+)"));
        // A window can be mapped before its last move or resize reaches the server (a loaded machine
        // shows it): only a geometry read twice in a row, a moment apart, counts.
        QRect last;
        for (const QDeadlineTimer deadline(kPatience); !deadline.hasExpired();) {
            const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-name"), name});
            if (info.contains(QStringLiteral("IsViewable"))) {
                const QRect seen(x.match(info).captured(1).toInt(), y.match(info).captured(1).toInt(),
                                 w.match(info).captured(1).toInt(), h.match(info).captured(1).toInt());
                if (seen == last)
                    return seen;
                last = seen;
            }
            if (app_.waitForFinished(150))
                return {}; // the program ended early
        }
        return last;
    }

    QProcess xvfb_;
    QProcess app_;
    QString display_;
};

TEST_F(SmokeTest, RealWindowShowsTheCalculatedExample) {
    StartProgram({});
    const auto endedEarly = [this](int waitMs) { return app_.waitForFinished(waitMs); };
    // Wait for the mapped window and read where it is.
    const QRect window = WaitForWindow(kCaption);
    ASSERT_EQ(app_.state(), QProcess::Running) << "the program ended early";
    ASSERT_FALSE(window.isEmpty()) << "no window named " << kCaption.toStdString();
    EXPECT_EQ(window.topLeft(), QPoint(371, 212)); // the designed position fits this screen
    EXPECT_EQ(window.width(), 647);
    EXPECT_GT(window.height(), 410); // the menu bar sits above the 410-pixel client area
    // The first frame reaches the screen some time after mapping; on a loaded machine, later. Take
    // screenshots until the drawing's blue spokes show, then once more so the frame is complete.
    QImage shot;
    const auto spokes = [](const QImage& image) {
        int blue = 0;
        for (int py = 0; py < image.height(); ++py)
            for (int px = 0; px < image.width(); ++px)
                blue += (image.pixel(px, py) & 0xffffff) == 0x0000ff;
        return blue;
    };
    int settled = 0;
    for (const QDeadlineTimer deadline(kPatience); settled < 2 && !deadline.hasExpired();) {
        ASSERT_FALSE(endedEarly(250)) << "the program ended early, exit code " << app_.exitCode();
        QProcess dump;
        dump.start(QStringLiteral("xwd"), {QStringLiteral("-display"), display_, QStringLiteral("-root"),
                                           QStringLiteral("-silent")});
        ASSERT_TRUE(dump.waitForFinished(kPatience));
        const QByteArray data = dump.readAllStandardOutput();
        const QImage screen = ReadXwd(data);
        ASSERT_FALSE(screen.isNull()) << "could not read the screen dump of " << data.size() << " bytes";
        shot = screen.copy(window);
        settled = spokes(shot) > 100 ? settled + 1 : 0;
    }
    const QString path = qEnvironmentVariable("MODESHAPE_SCREENSHOT",
                                              QDir::tempPath() + QStringLiteral("/modeshape-smoke.png"));
    shot.save(path);

    // The drawing of the first mode: red dots and lines, blue spokes, inside the white plot.
    QRect red;
    int blue = 0;
    for (int py = 0; py < shot.height(); ++py)
        for (int px = 0; px < shot.width(); ++px) {
            const QRgb c = shot.pixel(px, py) & 0xffffff;
            if (c == 0xff0000)
                red |= QRect(px, py, 1, 1);
            blue += c == 0x0000ff;
        }
    ASSERT_FALSE(red.isEmpty()) << "no drawing on screen; see " << path.toStdString();
    EXPECT_GT(blue, 100);
    // Dots from x = 40 - 4 to the foot of the axis at 90, and from y = 20 - 4 down to 280.
    EXPECT_EQ(red.width(), 90 - 36 + 1);
    EXPECT_EQ(red.height(), 280 - 16 + 1);
    // The plot's left edge is the black frame at client x = 417.
    const QPoint plotOrigin = red.topLeft() - QPoint(36, 16);
    EXPECT_EQ(plotOrigin.x(), 417);
    EXPECT_EQ(shot.pixel(plotOrigin) & 0xffffff, 0x000000u);
    EXPECT_EQ(shot.pixel(plotOrigin + QPoint(1, 1)) & 0xffffff, 0xffffffu);
}

class SmallScreenTest : public SmokeTest {
protected:
    void SetUp() override { StartXvfb(QStringLiteral("900x600x24")); }
};

TEST_F(SmallScreenTest, WindowIsCentredWhereItsPositionDoesNotFit) {
    StartProgram({});
    const QRect window = WaitForWindow(kCaption);
    ASSERT_FALSE(window.isEmpty()) << "no window named " << kCaption.toStdString();
    EXPECT_EQ(window.width(), 647);
    EXPECT_EQ(window.left(), (900 - 647) / 2);
    EXPECT_EQ(window.top(), (600 - window.height()) / 2);
}

class DoubleScaleTest : public SmokeTest {
protected:
    void SetUp() override { StartXvfb(QStringLiteral("2048x1536x24")); }
};

TEST_F(DoubleScaleTest, WindowKeepsItsLayoutInLogicalPixels) {
    StartProgram({}, {QStringLiteral("QT_SCALE_FACTOR=2")});
    const QRect window = WaitForWindow(kCaption);
    ASSERT_FALSE(window.isEmpty()) << "no window named " << kCaption.toStdString();
    EXPECT_EQ(window.width(), 2 * 647);
    EXPECT_EQ(window.topLeft(), QPoint(2 * 371, 2 * 212));
}

TEST_F(SmokeTest, ABadModelOnTheCommandLineGivesTheErrorBoxAfterTheWindow) {
    const QString bad = QDir::temp().filePath(QStringLiteral("modeshape-smoke-bad.dat"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("25\r\n");
    file.close();
    StartProgram({bad});
    const QRect window = WaitForWindow(kCaption);
    ASSERT_FALSE(window.isEmpty()) << "no window named " << kCaption.toStdString();
    // The error box carries the application title.
    const QRect box = WaitForWindow(QStringLiteral("振型计算程序"));
    EXPECT_FALSE(box.isEmpty()) << "no error box";
    EXPECT_EQ(app_.state(), QProcess::Running);
    QFile::remove(bad);
}

// Issue 20, item 14: the mode list as a screen reader asks for it over AT-SPI, on a session bus of the
// test's own.
class AccessibilityBusTest : public SmokeTest {
protected:
    void SetUp() override {
        for (const char* tool : {"dbus-daemon", "gdbus"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " missing";
        SmokeTest::SetUp();
        bus_.setProgram(QStringLiteral("dbus-daemon"));
        bus_.setArguments(
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        bus_.start();
        ASSERT_TRUE(bus_.waitForStarted(kPatience));
        QByteArray address;
        for (const QDeadlineTimer deadline(kPatience); !address.contains('\n') && !deadline.hasExpired();) {
            bus_.waitForReadyRead(100);
            address += bus_.readAllStandardOutput();
        }
        address_ = QString::fromLatin1(address.trimmed());
        ASSERT_FALSE(address_.isEmpty());
    }
    void TearDown() override {
        SmokeTest::TearDown();
        if (bus_.state() != QProcess::NotRunning) {
            bus_.terminate();
            bus_.waitForFinished(5000);
        }
    }

    // gdbus's answer to a method call on the accessibility bus (or the session bus, with an empty bus).
    QString Call(const QString& bus, const QString& dest, const QString& path, const QString& method,
                 const QStringList& args = {}) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        p.setProcessEnvironment(env);
        const QStringList where = bus.isEmpty() ? QStringList{QStringLiteral("--session")}
                                                : QStringList{QStringLiteral("--address"), bus};
        p.start(QStringLiteral("gdbus"),
                QStringList{QStringLiteral("call")} + where +
                    QStringList{QStringLiteral("--dest"), dest, QStringLiteral("--object-path"), path,
                                QStringLiteral("--method"), method} +
                    args);
        p.waitForFinished(kPatience);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    QProcess bus_;
    QString address_;
};

TEST_F(AccessibilityBusTest, AScreenReaderHearsTheModeListsLabelAndItsChosenMode) {
    StartProgram({}, {QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + address_,
                      QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1")});
    ASSERT_FALSE(WaitForWindow(kCaption).isEmpty());
    const QString reply = Call({}, QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                               QStringLiteral("org.a11y.Bus.GetAddress"));
    const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
    const QString a11y = quoted.match(reply).captured(1);
    if (a11y.isEmpty())
        GTEST_SKIP() << "no accessibility bus (at-spi2-core missing?): " << reply.toStdString();
    const QString accessible = QStringLiteral("org.a11y.atspi.Accessible.");
    const QRegularExpression names(QStringLiteral("'(:[0-9.]+)'"));
    const QRegularExpression child(QStringLiteral("\\('([^']*)', (?:objectpath )?'([^']*)'\\)"));
    // Every object of every program on the bus, until the combo box (AT-SPI role 11) named "Mode".
    QString combo;
    QString owner;
    // The accessibility tree appears some time after the window; on a loaded machine it can take many
    // seconds, so the search goes on for up to a minute.
    QElapsedTimer waited;
    waited.start();
    while (combo.isEmpty() && waited.elapsed() < 60000) {
        auto it = names.globalMatch(Call(a11y, QStringLiteral("org.freedesktop.DBus"),
                                         QStringLiteral("/org/freedesktop/DBus"),
                                         QStringLiteral("org.freedesktop.DBus.ListNames")));
        while (it.hasNext() && combo.isEmpty()) {
            const QString app = it.next().captured(1);
            QStringList todo{QStringLiteral("/org/a11y/atspi/accessible/root")};
            QSet<QString> seen(todo.begin(), todo.end());
            while (!todo.isEmpty() && combo.isEmpty() && seen.size() < 400) {
                const QString path = todo.takeLast();
                if (Call(a11y, app, path, accessible + QStringLiteral("GetRole")) ==
                    QStringLiteral("(uint32 11,)")) {
                    combo = path;
                    owner = app;
                    break;
                }
                auto kids =
                    child.globalMatch(Call(a11y, app, path, accessible + QStringLiteral("GetChildren")));
                while (kids.hasNext()) {
                    const QString next = kids.next().captured(2);
                    if (!seen.contains(next)) {
                        seen.insert(next);
                        todo << next;
                    }
                }
            }
        }
        if (combo.isEmpty())
            QThread::msleep(200);
    }
    ASSERT_FALSE(combo.isEmpty()) << "no combo box on the accessibility bus";
    EXPECT_EQ(Call(a11y, owner, combo, QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                   {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")}),
              QStringLiteral("(<'Mode'>,)"));
    EXPECT_EQ(Call(a11y, owner, combo, QStringLiteral("org.a11y.atspi.Text.GetText"),
                   {QStringLiteral("0"), QStringLiteral("100")}),
              QStringLiteral("('mode 1',)"));
}

// The command line, without a display.
QProcess& RunOffscreen(QProcess& p, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MODESHAPE_EXECUTABLE), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return p;
}

TEST(CommandLineTest, VersionHelpAndTooManyFiles) {
    QProcess version;
    RunOffscreen(version, {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(version.readAllStandardOutput()).trimmed(),
              QStringLiteral("modeshape " MODESHAPE_VERSION));
    QProcess help;
    RunOffscreen(help, {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(help.readAllStandardOutput()).contains(QStringLiteral("[MODEL.dat]")));
    QProcess two;
    RunOffscreen(two, {QStringLiteral("a.dat"), QStringLiteral("b.dat")});
    EXPECT_EQ(two.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(two.readAllStandardError()).contains(QStringLiteral("at most one")));
}

// Issue 20, item 16: on a server, with no display of any kind.
TEST(CommandLineTest, VersionAndHelpNeedNoDisplay) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    const struct {
        QString option;
        QString shows;
    } rows[] = {{QStringLiteral("--version"), QStringLiteral("modeshape " MODESHAPE_VERSION)},
                {QStringLiteral("--help"), QStringLiteral("[MODEL.dat]")}};
    for (const auto& row : rows) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MODESHAPE_EXECUTABLE), {row.option});
        ASSERT_TRUE(p.waitForFinished(30000)) << row.option.toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << row.option.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << row.option.toStdString();
        EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardOutput()).contains(row.shows))
            << row.option.toStdString();
    }
}

} // namespace
