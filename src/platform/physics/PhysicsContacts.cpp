/*
 * Turns Bullet's contact manifolds into reports between colliders and hands those to components.
 * CollectReports feeds ordinary and predictive manifolds to CollectManifold, which queues trigger
 * overlaps directly as reports and solid contacts as touches. The touches are then sorted, merged
 * per pair and checked against the previous call's list, so a collision is reported when a pair
 * starts touching, while a trigger is reported on each collection that finds it overlapping.
 * DispatchReports works from the finished list, so no callback runs while manifolds are being
 * read.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "platform/physics/Collision.h"

namespace pf {

void PhysicsWorld::Impl::CollectManifold(btPersistentManifold* m, bool predictive) {
    int np = m->getNumContacts();
    // Bullet keeps a manifold while the bounding boxes overlap, so it can be empty; point 0, read
    // below, would not exist.
    if (np == 0) return;
    auto* ea = static_cast<Entry*>(m->getBody0()->getUserPointer());
    auto* eb = static_cast<Entry*>(m->getBody1()->getUserPointer());
    if (!ea || !eb) return;
    const btManifoldPoint& first = m->getContactPoint(0);
    if (ea->type == Entry::Type::Trigger || eb->type == Entry::Type::Trigger) {
        if (predictive) return;
        btScalar minD = BT_LARGE_FLOAT;
        for (int i = 0; i < np; ++i)
            minD = std::min(minD, m->getContactPoint(i).getDistance());
        // Manifolds also hold points that are close but still apart. A deepest distance of 0.01 is
        // no overlap, -0.002 is one.
        if (minD >= 0) return;
        Collider* a = ColliderOf(ea, first.m_index0);
        Collider* b = ColliderOf(eb, first.m_index1);
        if (!a || !b) return;
        Report r{};
        r.trigger = true;
        r.a = a;
        r.b = b;
        reports.push_back(r);
        return;
    }
    btVector3 impulse(0, 0, 0), point(0, 0, 0), normal(0, 0, 0);
    btScalar total = 0;
    for (int i = 0; i < np; ++i) {
        const btManifoldPoint& pt = m->getContactPoint(i);
        // Bullet's normal points from body 1 towards body 0, so this sum is the push on ea's body.
        impulse += pt.m_normalWorldOnB * pt.m_appliedImpulse;
        total += pt.m_appliedImpulse;
        point += pt.getPositionWorldOnB();
        normal += pt.m_normalWorldOnB;
    }
    // A predicted contact counts only once it has pushed.
    if (predictive && total <= 0) return;
    Touch t{};
    t.a = ea;
    t.b = eb;
    t.childA = first.m_index0;
    t.childB = first.m_index1;
    t.impulse = impulse;
    t.point = point / btScalar(np);
    // Opposing normals can cancel out, and a zero vector cannot be normalized, so up is used then.
    t.normal = normal.fuzzyZero() ? btVector3(0, 1, 0) : normal.normalized();
    t.count = np;
    // Bullet may list a pair in either order. Putting the lower serial first gives one key per
    // pair: serials 7 and 3 become a = 3, b = 7, key (3 << 32) | 7. Impulse and normal are
    // relative to a, so they flip with the swap.
    if (ea->serial > eb->serial) {
        std::swap(t.a, t.b);
        std::swap(t.childA, t.childB);
        t.impulse = -t.impulse;
        t.normal = -t.normal;
    }
    t.key = (uint64_t(t.a->serial) << 32) | t.b->serial;
    touching.push_back(t);
}

void PhysicsWorld::Impl::CollectReports() {
    reports.clear();
    touching.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i)
        CollectManifold(dispatcher.getManifoldByIndexInternal(i), false);
    const auto& pm = world.predictiveManifolds();
    for (int i = 0; i < pm.size(); ++i)
        CollectManifold(pm[i], true);

    // Sorting puts equal keys side by side for the merge and serves the binary search, which needs
    // both lists in key order.
    std::sort(touching.begin(), touching.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    // One entry per pair: a pair of compound bodies has a manifold per pair of boxes.
    size_t out = 0;
    // Compacts in place; out never overtakes i. Keys 5, 5, 9 leave two entries. Impulse and count
    // are summed, while point, normal and child indices stay those of the entry kept.
    for (size_t i = 0; i < touching.size(); ++i) {
        if (out > 0 && touching[out - 1].key == touching[i].key) {
            touching[out - 1].impulse += touching[i].impulse;
            touching[out - 1].count += touching[i].count;
            continue;
        }
        touching[out++] = touching[i];
    }
    touching.resize(out);
    for (const Touch& t : touching) {
        bool known = std::binary_search(previous.begin(), previous.end(), t,
                                        [](const Touch& x, const Touch& y) { return x.key < y.key; });
        if (known) continue;
        Collider* a = ColliderOf(t.a, t.childA);
        Collider* b = ColliderOf(t.b, t.childB);
        if (!a || !b) continue;
        Report r{};
        r.trigger = false;
        r.a = a;
        r.b = b;
        r.impulse = ToPf(t.impulse);
        r.point = ToPf(t.point);
        r.normal = ToPf(t.normal);
        // An entry without a body counts as standing still.
        Vector3 va = t.a->body ? t.a->body->preStepVelocity : Vector3::Zero();
        Vector3 vb = t.b->body ? t.b->body->preStepVelocity : Vector3::Zero();
        r.relativeVelocity = vb - va;
        r.count = t.count;
        reports.push_back(r);
    }
    // This sorted list becomes the one the next call compares with; the old buffer is kept for
    // reuse.
    std::swap(touching, previous);
}

void PhysicsWorld::Impl::DispatchReports() {
    // Reports name their colliders by weak reference: one that a report disabled or
    // destroyed drops out of the reports after it.
    for (size_t i = 0; i < reports.size(); ++i) {
        Report r = reports[i];
        Collider* a = r.a.Get();
        Collider* b = r.b.Get();
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
        if (r.trigger) {
            Deliver(*a, [b](Component& c) { c.OnTriggerStay(*b); });
            // The callback may have destroyed or disabled either collider, so both are fetched and
            // checked again before the other side is told.
            a = r.a.Get();
            b = r.b.Get();
            if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
            Deliver(*b, [a](Component& c) { c.OnTriggerStay(*a); });
            continue;
        }
        Collision ca;
        ca.impulse = r.impulse;
        ca.relativeVelocity = r.relativeVelocity;
        ca.collider = b;
        ca.gameObject = b->gameObject();
        ca.rigidbody = b->attachedRigidbody();
        ca.contactPoint = r.point;
        ca.contactNormal = r.normal;
        ca.contactCount = r.count;
        // The same contact seen from b: directions flip, point and count do not. If a moves at 3
        // into a resting b, a is told -3 along that axis and b +3.
        Collision cb;
        cb.impulse = -r.impulse;
        cb.relativeVelocity = -r.relativeVelocity;
        cb.collider = a;
        cb.gameObject = a->gameObject();
        cb.rigidbody = a->attachedRigidbody();
        cb.contactPoint = r.point;
        cb.contactNormal = -r.normal;
        cb.contactCount = r.count;
        Deliver(*a, [&ca](Component& c) { c.OnCollisionEnter(ca); });
        a = r.a.Get();
        b = r.b.Get();
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
        Deliver(*b, [&cb](Component& c) { c.OnCollisionEnter(cb); });
    }
}

} // namespace pf
