// The peer of the straight knock-out benchmark: a single-elimination stage of N entrants made,
// every match played (the better seed winning 3-0) and the final standings taken, with
// brackets-manager on its in-memory storage. Prints the median processor time (user and system,
// every thread of the process) of the measured runs in seconds, after the warm-up runs.
//
//   node brackets_peer.js <modules folder> <entrants> [warm-up runs] [measured runs]
'use strict';

const path = require('path');

const [modules, entrantsArg, warmArg, runsArg] = process.argv.slice(2);
const { BracketsManager } = require(path.join(modules, 'brackets-manager'));
const { InMemoryDatabase } = require(path.join(modules, 'brackets-memory-db'));

async function once(entrants) {
  const storage = new InMemoryDatabase();
  const manager = new BracketsManager(storage);
  const seeding = [];
  for (let i = 0; i < entrants; ++i) seeding.push(`Giocatore${i}`);
  const stage = await manager.create.stage({
    tournamentId: 0,
    name: 'Singolare',
    type: 'single_elimination',
    seeding,
    settings: { seedOrdering: ['inner_outer'] },
  });
  const matches = await storage.select('match', { stage_id: stage.id });
  matches.sort((a, b) => a.round_id - b.round_id || a.number - b.number);
  for (const m of matches) {
    const match = await storage.select('match', m.id);
    if (!match.opponent1 || !match.opponent2) continue;
    const firstWins = match.opponent1.id <= match.opponent2.id;
    await manager.update.match({
      id: match.id,
      opponent1: { score: firstWins ? 3 : 0, result: firstWins ? 'win' : 'loss' },
      opponent2: { score: firstWins ? 0 : 3, result: firstWins ? 'loss' : 'win' },
    });
  }
  const standings = await manager.get.finalStandings(stage.id);
  if (standings.length !== entrants) throw new Error(`standings of ${standings.length}`);
}

async function main() {
  const entrants = Number(entrantsArg);
  const warm = Number(warmArg || 2);
  const runs = Number(runsArg || 3);
  for (let i = 0; i < warm; ++i) await once(entrants);
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const start = process.cpuUsage();
    await once(entrants);
    const used = process.cpuUsage(start);
    times.push((used.user + used.system) / 1e6);
  }
  times.sort((a, b) => a - b);
  process.stdout.write(`${times[Math.floor(times.length / 2)]}\n`);
}

main().catch((e) => {
  process.stderr.write(`${e.stack || e}\n`);
  process.exit(1);
});
