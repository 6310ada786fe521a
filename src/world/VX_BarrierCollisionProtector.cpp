/*
 * Looks for the car controller on the root of whatever collider is in the zone, so contact by a
 * child part counts for the whole car. Objects without a controller or a rigid body are ignored.
 * The push and the cleared speed both lie along world x.
 */
#include "world/VX_BarrierCollisionProtector.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/DRV_CarControllerV3.h"

void VX_BarrierCollisionProtector::OnTriggerStay(pf::Collider& other) {
    pf::GameObject* root = other.gameObject()->root();
    const DRV_CarControllerV3* car = root->GetComponent<DRV_CarControllerV3>();
    if (!car) return;
    pf::Rigidbody* body = car->rigid();
    if (!body) return;
    const float push = collisionSide == CollisionSide::Right ? -50.0f : 50.0f;
    // Acceleration mode leaves mass out, so heavy and light cars are pushed alike.
    body->AddForce({push, 0.0f, 0.0f}, pf::ForceMode::Acceleration);
    pf::Vector3 v = body->velocity();
    v.x = 0.0f;
    body->SetVelocity(v);
    // Spin about x is kept, so the car can still pitch.
    body->SetAngularVelocity({body->angularVelocity().x, 0.0f, 0.0f});
}

void VX_BarrierCollisionProtector::Reflect(pf::Reflector& r) {
    r.Field("collisionSide", collisionSide);
}
