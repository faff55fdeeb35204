// Two-pole state-variable filter (low, band and high outputs) with a mild cubic saturation of
// the band state, designed to be ticked twice per sample. No virtual operations, owns nothing.
#pragma once

class CStateVariableFilter {
public:
    // One coefficient set; the effect hands these between threads as a unit.
    struct Coefficients {
        float cutoff;  // Hz, after the clamps
        float freq;    // 2 sin w
        float damp;
    };

    CStateVariableFilter() = default;

    // Computes the coefficient set for a cutoff in Hz, resonance 0 … 1 and rate in Hz, with the
    // clamps of setup. Pure: touches no state.
    Coefficients compute(float cutoffHz, float resonance, float sampleRate) const;
    // Takes a coefficient set (no guard).
    void apply(const Coefficients& c);
    // The small-value guard on the band state that every setup applies.
    void guardBand();
    // compute + apply + guardBand: the single-threaded form.
    void setup(float cutoffHz, float resonance, float sampleRate);

    // One internal step (the caller reads low, band or high afterwards).
    // Audio thread; never allocates or locks.
    void tick(float input);

    float low = 0.0f;
    float band = 0.0f;
    float high = 0.0f;
    float freq = 4422.0f;
    float cutoff = 4422.0f;
    float drive = 0.15f;
    float damp = 0.01f;
    float oversampling = 2.0f;
};

// Inline: the audio path runs it up to eight times per frame.
inline void CStateVariableFilter::tick(float input) {
    // Input limited to +-0.9999; a NaN input counts as silence, since the state never resets
    // and one NaN would silence the filter for good.
    float in = input;
    if (in > 0.9999f) {
        in = 0.9999f;
    } else if (in < -0.9999f) {
        in = -0.9999f;
    } else if (in != in) {
        in = 0.0f;
    }

    const double x = in;
    const double d = damp;
    const double f = freq;
    const double g = drive;
    const double b = band;

    const float notch = static_cast<float>(x - d * b);
    low = static_cast<float>(static_cast<double>(low) + f * b);
    high = static_cast<float>(static_cast<double>(notch) - static_cast<double>(low));
    const float next = static_cast<float>((f * static_cast<double>(high) + b) - g * b * b * b);
    const float lifted = static_cast<float>(static_cast<double>(next) + 1e-25);
    band = static_cast<float>(static_cast<double>(lifted) - 1e-25);
}
