#include "TBoardLayout.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TBoard.h"

namespace fs = std::filesystem;

namespace {

void Dir(const std::string& root, const char* p) {
    std::error_code ec;
    fs::create_directories(root + p, ec);
}

void File(const std::string& root, const char* p, const std::string& content, bool keep = true) {
    const fs::path path(root + p);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (keep && fs::exists(path)) return;
    std::ofstream(path, std::ios::trunc) << content;
}

}  // namespace

bool TBoardLayout::Create(const std::string& root) {
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) return false;
    for (const char* d : {"/board", "/board/usb_drive", "/dev", "/proc", "/tmp", "/home/root", "/media/zpk",
                          "/media/zpk/log", "/mnt", "/run/media", "/sys/class/gpio", "/etc/zpk/config"}) {
        Dir(root, d);
    }
    File(root, "/board/fw_env",
         "bootcount=0\nformat_mmc=1\nupgrade_available=0\nver=Loader 2016.03 (Aug 14 2018 - 10:20:30 -0600)\n");
    // The objects' threads keep the normal scheduling ("on": real-time).
    File(root, "/board/real-time", "off\n");
    // The kernel's release and version texts; no network interface.
    File(root, "/board/uname", "release=4.14.98-zpk\nversion=#1 PREEMPT Tue Aug 14 10:20:30 MDT 2018\n");
    File(root, "/proc/mounts", "");
    File(root, "/dev/mmcblk0", "");
    File(root, "/dev/watchdog", "");
    File(root, "/dev/input/event0", "");
    File(root, "/sys/class/extcon/extcon0/cable.0/state", "0\n");  // no USB cable
    File(root, "/etc/zpk/config/zpk_mmc.layout", "label: dos\nunit: sectors\n\nstart=2048, size=3145728, type=83\nstart=3147776, type=83\n");
    // Buses, GPIO, PWM and the on-chip ADC: device nodes and sysfs files.
    for (const char* node : {"/dev/i2c-0", "/dev/i2c-1", "/dev/i2c-2", "/dev/spidev0.2", "/dev/spidev1.0",
                             "/dev/spidev1.1", "/dev/spidev1.2"}) {
        File(root, node, "");
    }
    // Modbus-slave ports with nothing attached: a terminal that nobody talks
    // to. The board tool links them to its terminal pairs when it powers
    // the board.
    for (const char* port : {"/dev/ttyLP2", "/dev/ttyGS0"}) {
        if (fs::exists(root + port)) continue;
        fs::remove(root + port, ec);
        fs::create_symlink("/dev/ptmx", root + port, ec);
    }
    for (const char* f : {"/sys/class/gpio/export", "/sys/class/gpio/unexport", "/sys/class/pwm/pwmchip0/export",
                          "/sys/class/pwm/pwmchip0/unexport", "/sys/class/pwm/pwmchip8/export",
                          "/sys/class/pwm/pwmchip8/unexport"}) {
        File(root, f, "");
    }
    // A healthy unit on a 12 V DC supply: channel 5 reads the supply (340
    // counts is 12 V with the default calibration), channel 7 no charger.
    for (int ch = 0; ch < 8; ++ch) {
        const std::string n = std::to_string(ch);
        File(root, ("/sys/bus/iio/devices/iio:device0/in_voltage" + n + "_raw").c_str(), ch == 5 ? "340\n" : "0\n");
        File(root, ("/sys/bus/iio/devices/iio:device0/scan_elements/in_voltage" + n + "_en").c_str(), "0\n");
    }
    return true;
}

void TBoardLayout::ClearVolatile(const std::string& root) {
    std::error_code ec;
    fs::remove_all(root + "/mnt/ram", ec);
    fs::remove_all(root + "/tmp", ec);
    Dir(root, "/tmp");
    File(root, "/proc/mounts", "", false);
    fs::remove(root + "/run/media/sda1", ec);
    // Exported GPIO lines and PWM channels vanish with the kernel.
    for (const char* d : {"/sys/class/gpio", "/sys/class/pwm/pwmchip0", "/sys/class/pwm/pwmchip8"}) {
        if (!fs::is_directory(root + d)) continue;
        for (const auto& e : fs::directory_iterator(root + d, ec)) {
            const std::string name = e.path().filename().string();
            if ((name.rfind("gpio", 0) == 0 && name != "gpiochip") || name.rfind("pwm", 0) == 0) {
                if (e.is_directory() && !e.is_symlink()) fs::remove_all(e.path(), ec);
            }
        }
    }
}

std::string TBoardLayout::CreateTempRoot(const char* prefix) {
    // $TMPDIR when set, as mkdtemp(1) and the board checks' roots do.
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (mkdtemp(&dir[0]) == nullptr) return "";
    Create(dir);
    setenv(TBoard::kRootVariable, dir.c_str(), 1);
    return dir;
}
