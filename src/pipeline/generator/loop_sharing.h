// A lowering pass that lets the stores of one vector loop share their work. It changes no value.
//
// Halide 14 compiles each store on its own, but our loops store several planes that have most of their terms
// in common, and that take the four phases of the same run of samples.
#pragma once

#include <Halide.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace quarnix::lowering {

using namespace Halide;
using namespace Halide::Internal;

constexpr int kPhases = 4;

// Turns four loads of every fourth element, which between them read a whole run, into slices of that run.
// Halide would load the run four times, each time stopping short of its end and piecing the rest together.
class DenseLoads : public IRGraphMutator {
public:
    static Expr in(const Expr& expr) {
        DenseLoads mutator;
        mutator.mutate(expr);
        mutator.allSeen_ = true;
        mutator.expr_replacements.clear();
        return mutator.mutate(expr);
    }

private:
    using IRGraphMutator::visit;

    static const Ramp* stridedIndex(const Load* load) {
        const Ramp* index = load->index.as<Ramp>();
        return index && is_const(index->stride, kPhases) && is_const_one(load->predicate) ? index : nullptr;
    }

    const Load* neighbour(const Load* load, int distance) const {
        const auto found = std::ranges::find_if(strided_, [&](const Load* other) {
            return other->name == load->name && other->type == load->type &&
                   is_const(simplify(stridedIndex(other)->base - stridedIndex(load)->base), distance);
        });
        return found == strided_.end() ? nullptr : *found;
    }

    Expr visit(const Load* load) override {
        if (!stridedIndex(load)) {
            return load;
        }
        if (!allSeen_) {
            strided_.push_back(load);
            return load;
        }
        for (int phase = kPhases - 1; phase >= 0; --phase) {
            const Load* first = neighbour(load, -phase);
            if (first && neighbour(first, 1) && neighbour(first, 2) && neighbour(first, 3)) {
                const int lanes = kPhases * load->type.lanes();
                const Expr run = Load::make(load->type.with_lanes(lanes), load->name,
                                            Ramp::make(stridedIndex(first)->base, 1, lanes), load->image,
                                            load->param, const_true(lanes), ModulusRemainder());
                return Shuffle::make_slice(run, phase, kPhases, load->type.lanes());
            }
        }
        return load;
    }

    std::vector<const Load*> strided_;
    bool allSeen_ = false;
};

// Spells every load's index in the same way, so that equal loads look equal.
class PlainIndices : public IRGraphMutator {
public:
    explicit PlainIndices(const std::map<std::string, Expr>& lets) : lets_(lets) {}

private:
    using IRGraphMutator::visit;

    Expr visit(const Load* load) override {
        const Expr index = substitute_in_all_lets(simplify(substitute(lets_, mutate(load->index))));
        return Load::make(load->type, load->name, index, load->image, load->param, load->predicate,
                          load->alignment);
    }

    const std::map<std::string, Expr>& lets_;
};

// Computes everything that a loop body stores, each common term once, ahead of the first store. That is
// sound because a vector loop of ours never reads the stage that it writes.
class SharedLoopBodies : public IRMutator {
    using IRMutator::visit;

    // Adds the stores of a statement, with its Lets written out. False if it does anything but store vectors.
    static bool collectStores(const Stmt& statement, std::vector<Stmt>& stores) {
        if (const auto* let = statement.as<LetStmt>()) {
            return collectStores(graph_substitute(let->name, let->value, let->body), stores);
        }
        if (const auto* block = statement.as<Block>()) {
            return collectStores(block->first, stores) && collectStores(block->rest, stores);
        }
        const auto* store = statement.as<Store>();
        stores.push_back(statement);
        return store && store->value.type().is_vector();
    }

    // Spells the Lets around a bundle of values as statements around the stores of those values.
    static Stmt storeAll(const Expr& bundle, const std::vector<Stmt>& stores) {
        if (const auto* let = bundle.as<Let>()) {
            return LetStmt::make(let->name, let->value, storeAll(let->body, stores));
        }
        std::vector<Stmt> statements;
        for (const Stmt& original : stores) {
            const auto* store = original.as<Store>();
            statements.push_back(Store::make(store->name, bundle.as<Call>()->args[statements.size()],
                                             store->index, store->param, store->predicate, store->alignment));
        }
        return Block::make(statements);
    }

    Stmt visit(const LetStmt* let) override {
        if (let->value.type() == Int(32) && is_pure(let->value)) {
            lets_[let->name] = substitute(lets_, let->value);
        }
        Stmt result = IRMutator::visit(let);
        lets_.erase(let->name);
        return result;
    }

    Stmt visit(const For* loop) override {
        std::vector<Stmt> stores;
        if (!collectStores(loop->body, stores)) {
            return IRMutator::visit(loop);
        }
        std::vector<Expr> values(stores.size());
        std::ranges::transform(stores, values.begin(), [](const Stmt& store) {
            return substitute_in_all_lets(store.as<Store>()->value);
        });
        Expr bundle = Call::make(Int(32), Call::bundle, values, Call::PureIntrinsic);
        bundle = DenseLoads::in(PlainIndices(lets_).mutate(bundle));
        const Stmt shared = storeAll(common_subexpression_elimination(bundle), stores);
        return For::make(loop->name, loop->min, loop->extent, loop->for_type, loop->device_api, shared);
    }

    // The enclosing Lets that an index may be made of.
    std::map<std::string, Expr> lets_;
};

}  // namespace quarnix::lowering
