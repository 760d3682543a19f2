#pragma once
// Where each of the engine's systems runs within its frame phase (Engine.h), lowest first. This is the
// one place the order inside a phase is written; the modules pass these to Engine::addSystem, so the
// order does not depend on which module was installed first. The frame-order test pins it.

namespace engine::SystemRank {

// Frame start.
// Responses that arrived since the last frame reach their callbacks first.
inline constexpr int Http = 100;
// Input is sampled before the UI takes this frame's pointer, so both see the same frame.
inline constexpr int Input = 200;
inline constexpr int UiPointer = 300;

// Physics (each fixed step).
inline constexpr int Physics = 100;
// Animators paced by physics move after the step, as the bodies they drive did.
inline constexpr int PhysicsPacedAnimators = 200;

// Contacts (each fixed step).
inline constexpr int Contacts = 100;

// Update.
inline constexpr int Sdk = 100;
// Clicks and drags reach their handlers in the update phase, as input callbacks do.
inline constexpr int UiClicks = 200;

// Animate.
inline constexpr int Navigation = 100;
inline constexpr int Animation = 200;

// Render.
// After late update, so sources are heard where the frame left them.
inline constexpr int Audio = 100;
inline constexpr int UiLayout = 200;
// Draws the layout of this frame.
inline constexpr int Draw = 300;

// Quit.
inline constexpr int Preferences = 100;
inline constexpr int InputRecording = 200;

// Systems added without a rank (game code, tests) run after the engine's, in the order added.
inline constexpr int Unranked = 1000;

} // namespace engine::SystemRank
