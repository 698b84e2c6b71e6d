#pragma once
#include <functional>
#include <memory>

#include "TAsciiSensorModel.h"
#include "TModelClock.h"
#include "TSensorModel.h"

// An ASCII velocity sensor as a model of the sensor bus: its requests end
// at the frame's close (or line end), the first piece of each reply goes out
// at once, a later piece when its pause has passed; what the sensor says on
// its own after power-up goes out the same way.
class TAsciiBusModel : public TSensorModel {
public:
    // Milliseconds of a steady clock; the model's own (at the program's
    // pace) unless a test gives one.
    using ClockFn = std::function<std::uint64_t()>;
    explicit TAsciiBusModel(std::unique_ptr<TAsciiSensorModel> model, ClockFn nowMs = ClockFn());
    Bytes Answer(const Bytes& request) override;
    Bytes Due() override;
    size_t RequestLength(const Bytes& pending) const override { return TAsciiSensorModel::FrameLength(pending); }
    void PowerLost() override;
    void PowerGained() override;
    void Apply(const PresetT& preset) override { m_model->Apply(preset); }
    std::string StateText() override { return m_model->StateText(); }

private:
    // Sends the pieces without a pause now, keeps the others for Due.
    Bytes Start(TAsciiSensorModel::ReplyT pieces);

    std::unique_ptr<TAsciiSensorModel> m_model;
    TAsciiSensorModel::ReplyT m_later;
    TModelClock m_clock;
    ClockFn m_nowMs;
    std::uint64_t m_since = 0;
};
