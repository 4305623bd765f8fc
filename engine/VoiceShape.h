#pragma once

// The shape of a kick's layers in time: attacks, tail fades and lengths. The voice renders by them, its per-block
// set-up derives the voice's end from them, and the preview sizes its window by them.

namespace talmo::voice
{

// Attacks: an envelope rises linearly from its floor to 1 over its attack time.
constexpr float kBodyAttackSeconds = 0.0004f;
constexpr float kBodyAttackFloor = 0.15f;
constexpr float kPunchAttackSeconds = 0.0002f;
constexpr float kPunchAttackFloor = 0.1f;
constexpr float kTopAttackSeconds = 0.00005f; // from 0

// Time constants of the punch layer's click and of the top layer's pitch drop.
constexpr float kClickSeconds = 0.004f;
constexpr float kDropSeconds = 0.0015f;

// Tail fades, in multiples of each layer's decay: linear from 1 at the start to 0 at the end.
constexpr float kBodyFadeStart = 1.3f, kBodyFadeLength = 0.3f, kBodyEnd = 1.6f;
constexpr float kPunchFadeStart = 1.0f, kPunchFadeLength = 1.0f, kPunchEnd = 2.0f;
constexpr float kTopFadeStart = 6.0f, kTopFadeLength = 2.0f, kTopEnd = 8.0f;

// A voice ends this many samples after its longest layer has faded out.
constexpr double kEndMarginSamples = 64.0;

// Driven tails are shortened by the envelope raised to drive times these, for the body and the punch.
constexpr float kBodyEnvPower = 0.55f;
constexpr float kPunchEnvPower = 0.5f;

} // namespace talmo::voice
