#pragma once
// The checkpoint levels' route keeper: its children are the routes, one per level in level order, each
// route's children its checkpoints in riding order with the finish last. It shows the current level's
// route (markers not drawn, triggers live), walks one moving trigger from checkpoint to checkpoint as
// the rider passes them, remembers the last one passed in statics_::bmx_checkpointNumber, and on a
// continue (statics_::bmx_continueFromCP, set by uiAdditionalBmx's reward before it reloads the scene)
// puts the rider back on that checkpoint.

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace game {

class levelCheckpointsResume final : public engine::Component {
public:
    // The live one.
    inline static engine::Ref<levelCheckpointsResume> instance;

    engine::Ref<engine::Transform> levelsTransforms;
    engine::Ref<engine::Transform> cycleMan;
    int ts_checkPointNumber = 0;
    bool ts_resumeFromVideo = false;
    // 0: the current level of slot 1.
    int levelNumber = 0;
    engine::Ref<engine::Transform> currLD;
    int index = 0;
    engine::Ref<engine::AudioSource> as_trigger;
    engine::Ref<engine::GameObject> TriggerObject;
    engine::Ref<engine::GameObject> finalTrigObject;
    engine::Ref<engine::Transform> toSnapRootParent;

    void levelsTransformsFunc();
    void disableMeshes();
    void placingTrigger();
    void placingFinalTrigger();
    // The rider reached the moving trigger.
    void triggered(engine::Collider* other);
    void resumeFromPoint();
    // Editing aid: rests every mesh under toSnapRootParent on the ground below it.
    void editorSnap();

    template <class D>
    static void describe(D& d) {
        using C = levelCheckpointsResume;
        d.field("levelsTransforms", &C::levelsTransforms);
        d.field("cycleMan", &C::cycleMan);
        d.field("ts_checkPointNumber", &C::ts_checkPointNumber);
        d.field("ts_resumeFromVideo", &C::ts_resumeFromVideo);
        d.field("levelNumber", &C::levelNumber);
        d.field("as_trigger", &C::as_trigger);
        d.field("TriggerObject", &C::TriggerObject);
        d.field("finalTrigObject", &C::finalTrigObject);
        d.field("toSnapRootParent", &C::toSnapRootParent);
        d.method("triggered", &C::triggered);
        d.method("resumeFromPoint", &C::resumeFromPoint);
        d.method("editorSnap", &C::editorSnap);
    }

protected:
    void awake() override;
    void onDestroy() override;

private:
    int checkpointCount() const;
};

} // namespace game
