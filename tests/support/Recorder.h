#pragma once
// Shared by the engine tests: a component that records its lifecycle hooks and a scene source built
// from functions. The fixture that owns one engine per test is EngineTest.h.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace enginetest {

// Appends "label:hook" to one log shared by every Recorder, and notes each hook that breaks what a
// component is promised: awake once and first, start once and before any per-frame hook, per-frame
// hooks only while live, onEnable/onDisable in pairs, onDestroy only after awake and nothing after it.
class Recorder : public engine::Component {
public:
    // Shown in the log; the object's name when empty.
    std::string label;
    int pings = 0;
    std::int64_t pingFrame = -1;
    std::string pingPhase;
    std::string lastWords;

    template <class D>
    static void describe(D& d) {
        d.field("label", &Recorder::label);
        d.method("ping", &Recorder::ping);
        d.method("say", &Recorder::say);
    }

    static std::vector<std::string>& log() {
        static std::vector<std::string> entries;
        return entries;
    }
    static std::vector<std::string>& violations() {
        static std::vector<std::string> entries;
        return entries;
    }
    // Where the frame is: "<hook>" while a Recorder hook runs, "after <hook>" once the last one returned.
    static std::string& phase() {
        static std::string current;
        return current;
    }
    // Runs `action` once, right after the hook is logged. Keys are "label:hook" (the next such hook)
    // or "label:hook@N" (that hook in frame N); "label:ping" works too.
    static void when(const std::string& key, std::function<void(Recorder&)> action) {
        actions().emplace(key, std::move(action));
    }
    static void note(std::string entry) { log().push_back(std::move(entry)); }
    static void reset() {
        log().clear();
        violations().clear();
        actions().clear();
        phase().clear();
    }

    std::string who() const { return label.empty() ? gameObject().name() : label; }

    void ping() {
        ++pings;
        pingFrame = engine::Time::frameCount();
        pingPhase = phase();
        note(who() + ":ping");
        runAction(who() + ":ping");
    }
    void say(const std::string& words) {
        lastWords = words;
        note(who() + ":say");
    }

protected:
    void awake() override {
        expect(!awoken_, "awake twice");
        awoken_ = true;
        hook("awake");
    }
    void onEnable() override {
        expect(awoken_, "onEnable before awake");
        expect(!enabled_, "onEnable twice without onDisable");
        expect(isActiveAndEnabled(), "onEnable while not live");
        enabled_ = true;
        hook("onEnable");
    }
    void start() override {
        expect(awoken_, "start before awake");
        expect(!started_, "start twice");
        expect(isActiveAndEnabled(), "start while not live");
        started_ = true;
        hook("start");
    }
    void fixedUpdate() override { frameHook("fixedUpdate"); }
    void update() override { frameHook("update"); }
    void lateUpdate() override { frameHook("lateUpdate"); }
    void onDisable() override {
        expect(enabled_, "onDisable without onEnable");
        enabled_ = false;
        hook("onDisable");
    }
    void onDestroy() override {
        expect(awoken_, "onDestroy without awake");
        expect(!enabled_, "onDestroy while still enabled");
        hook("onDestroy");
        destroyed_ = true;
    }
    void onApplicationPause(bool paused) override { hook(paused ? "pause" : "resume"); }
    void onApplicationQuit() override { hook("onApplicationQuit"); }

private:
    static std::multimap<std::string, std::function<void(Recorder&)>>& actions() {
        static std::multimap<std::string, std::function<void(Recorder&)>> map;
        return map;
    }

    void expect(bool ok, const char* what) {
        if (!ok) {
            violations().push_back(who() + ": " + what);
        }
    }
    void frameHook(const char* name) {
        expect(started_, "per-frame hook before start");
        expect(isActiveAndEnabled(), "per-frame hook while not live");
        hook(name);
    }
    void hook(const char* name) {
        expect(!destroyed_, "hook after onDestroy");
        phase() = name;
        note(who() + ":" + name);
        const std::string key = who() + ":" + name;
        runAction(key);
        runAction(key + "@" + std::to_string(engine::Time::frameCount()));
        phase() = std::string("after ") + name;
    }
    void runAction(const std::string& key) {
        auto it = actions().find(key);
        if (it != actions().end()) {
            auto action = std::move(it->second);
            actions().erase(it);
            action(*this);
        }
    }

    bool awoken_ = false;
    bool enabled_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

// Scenes by number, each built by a function that fills the (not yet live) scene.
class TestScenes final : public engine::SceneSource {
public:
    using Build = std::function<void(engine::Scene&)>;
    std::map<int, Build> builders;

    bool hasScene(int index) const override { return builders.contains(index); }
    void buildScene(int index, engine::Scene& into) override {
        auto it = builders.find(index);
        if (it == builders.end()) {
            throw engine::LoadError("no scene " + std::to_string(index));
        }
        it->second(into);
    }
    engine::GameObject* prefab(const std::string&) override { return nullptr; }
};

// "a b c" -> {"a", "b", "c"}
inline std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

// The log without the entries of one hook.
inline std::vector<std::string> without(const std::vector<std::string>& entries, const std::string& hook) {
    std::vector<std::string> out;
    for (const std::string& e : entries) {
        if (!e.ends_with(":" + hook)) {
            out.push_back(e);
        }
    }
    return out;
}

} // namespace enginetest
