/*
 * Alternates send and DecodeResponse until send returns 0, the sign that the table is finished, or
 * until errors use up the retries.
 */
#include "TTransferLoop.h"

#include "TSensor.h"
#include "TUartDriver.h"

bool TTransferLoop::Run(TSensor& sensor, TUartDriver& uart, const SendFn& send, std::vector<u8>* results,
                        u32* failedTxfr) {
    char reset = 1;
    u32 retries = 0;
    for (int steps = 0; steps < 2000; ++steps) {
        u32 state = 0;
        if (send(reset, &state) == 0) return true;
        reset = 0;
        const u8 r = sensor.DecodeResponse(uart.GetReceivedPacketSize(), MEASURE_ROUTINE);
        if (results != nullptr) results->push_back(r);
        if (r == TSensor::DECODE_ERROR) {
            // With 3 retries the fourth error fails the walk; a poll later neither counts nor
            // clears, so only a done step starts the count again.
            if (++retries > sensor.GetCmdRetries()) {
                if (failedTxfr != nullptr) *failedTxfr = state >> 16;
                return false;
            }
        } else if (r == TSensor::DECODE_DONE) {
            retries = 0;
        }
    }
    return false;  // a walk that never ends
}
