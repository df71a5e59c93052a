// Times @mapbox/polyline's decode on the text that bench_PolylineDecode wrote, so the two decoders
// are compared on the same input: three warm-up runs, then the median of five.
// Usage: node polyline-reference.js TEXT-FILE   (run with the package installed beside it)
'use strict';
const fs = require('fs');
const polyline = require('@mapbox/polyline');

const text = fs.readFileSync(process.argv[2], 'latin1');
const time = () => {
  const start = process.hrtime.bigint();
  const points = polyline.decode(text);
  return { seconds: Number(process.hrtime.bigint() - start) / 1e9, count: points.length };
};
for (let i = 0; i < 3; ++i) time();
const runs = Array.from({ length: 5 }, time);
const median = runs.map((r) => r.seconds).sort((a, b) => a - b)[2];
const count = runs[0].count;
console.log(`node ${process.version}, @mapbox/polyline ${require('@mapbox/polyline/package.json').version}`);
console.log(`points ${count}, characters ${text.length}, median ${(median * 1e3).toFixed(2)} ms`);
console.log(`node_points_per_second ${(count / median).toFixed(0)}`);
console.log(`node_megabytes_per_second ${(text.length / median / 1e6).toFixed(1)}`);
