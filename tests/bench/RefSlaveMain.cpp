// The benchmark's reference slave: libmodbus answering on a terminal, as a
// plain Modbus RTU slave does. It answers code 6 and 3 from a register
// table, and codes 17 and 100 with replies as long as the logger's, so each
// turnaround has a like-for-like reference.
// Usage: zpk-bench-ref TTY ADDRESS
#include <modbus.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
constexpr int kSlaveIdLen = 13;      // the logger's slave identification
constexpr int kDescriptorLen = 124;  // the logger's instrument descriptor
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zpk-bench-ref TTY ADDRESS\n");
        return 2;
    }
    const int addr = std::atoi(argv[2]);
    modbus_t* ctx = modbus_new_rtu(argv[1], 115200, 'N', 8, 1);
    if (ctx == nullptr || modbus_set_slave(ctx, addr) != 0 || modbus_connect(ctx) != 0) {
        std::fprintf(stderr, "zpk-bench-ref: %s: %s\n", argv[1], modbus_strerror(errno));
        return 1;
    }
    modbus_mapping_t* map = modbus_mapping_new(0, 0, 2048, 0);
    std::vector<uint8_t> q(MODBUS_RTU_MAX_ADU_LENGTH);
    for (;;) {
        const int n = modbus_receive(ctx, q.data());
        if (n < 0) {
            if (errno == EBADF) break;
            continue;  // a bad frame: wait for the next
        }
        if (n == 0) continue;
        const int code = q[1];
        if (code == 17 || code == 100) {
            std::vector<uint8_t> r(2 + (code == 17 ? kSlaveIdLen : kDescriptorLen), 0x20);
            r[0] = static_cast<uint8_t>(addr);
            r[1] = static_cast<uint8_t>(code);
            modbus_send_raw_request(ctx, r.data(), static_cast<int>(r.size()));
        } else {
            modbus_reply(ctx, q.data(), n, map);
        }
    }
    modbus_mapping_free(map);
    modbus_close(ctx);
    modbus_free(ctx);
    return 0;
}
