#pragma once
#include <functional>
#include <vector>

#include "Types.h"

class TSensor;
class TUartDriver;

// Runs a driver's table the way the sensor object's transfer loop does: a
// done step sends the next, an error repeats up to the driver's retries, a
// poll later polls again (without the wait).
class TTransferLoop {
public:
    using SendFn = std::function<u8(char reset, u32* state)>;

    // True when the table finished; failedTxfr gets the transfer that failed.
    static bool Run(TSensor& sensor, TUartDriver& uart, const SendFn& send, std::vector<u8>* results,
                    u32* failedTxfr = nullptr);
};
