#include "TSampleDriver.h"

#include <mutex>

namespace {
std::mutex ordersLock;
std::vector<TSampleDriver::PulseOrderT> orders;
constexpr size_t kKeptOrders = 64;  // the newest; the program runs for months
}  // namespace

void TSampleDriver::PulseGeneration(u32 count, char totalizer) {
    if (count == 0) return;
    std::lock_guard<std::mutex> g(ordersLock);
    if (orders.size() >= kKeptOrders) orders.erase(orders.begin());
    orders.push_back({count, static_cast<char>(totalizer != 0 ? 1 : 0)});
}

std::vector<TSampleDriver::PulseOrderT> TSampleDriver::Orders() {
    std::lock_guard<std::mutex> g(ordersLock);
    return orders;
}

void TSampleDriver::ClearOrders() {
    std::lock_guard<std::mutex> g(ordersLock);
    orders.clear();
}
