function __tavro_type_of(value) {
    if (value === null) return "null";
    if (Array.isArray(value)) return "list";
    if (value instanceof Date) {
        return (value.getHours() === 0 && value.getMinutes() === 0 && value.getSeconds() === 0 && value.getMilliseconds() === 0) ? "date" : "datetime";
    }
    if (typeof value === "boolean") return "bool";
    if (typeof value === "number") return Number.isInteger(value) ? "int" : "float";
    if (typeof value === "string") return "string";
    if (typeof value === "object") return "dict";
    return typeof value;
}

function __tavro_pad(text, atStart, width, fill) {
    const units = [...(fill === undefined ? " " : String(fill))];
    const missing = width - [...text].length;
    if (!(missing > 0) || units.length === 0) return text;
    let padding = "";
    for (let i = 0; i < missing; i++) padding += units[i % units.length];
    return atStart ? padding + text : text + padding;
}

function main() {
    let s = "Hello, World";
    let xs = [3, 1, 2];
    let d = {["a"]: 1};
    console.log((((String(1) + String((Math.trunc(Number("42")) + 0))) + String(Number("1.5"))) + String(Boolean(1))));
    console.log(((((((Math.abs((-2)) + Math.min(1, 2)) + Math.max(3, 4)) + Math.pow(2, 3)) + (Math.round(2.5) + 0)) + Math.floor(1.5)) + (Math.ceil(1.2) + 0)));
    console.log((((((Math.sqrt(16.0) + Math.cos(0.0)) + Math.sin(0.0)) + Math.tan(0.0)) + Math.log(1.0)) + (Math.log(8.0) / Math.log(2.0))));
    let r = (Math.floor(Math.random() * ((6) - (1) + 1)) + (1));
    console.log(((r >= 1) && (r <= 6)));
    let day = new Date(2024, (2) - 1, 29, 0, 0, 0, 0);
    let moment = new Date(2024, (2) - 1, 29, 13, 45, 30, 0);
    let t = (() => { const d = new Date(); d.setHours(0, 0, 0, 0); return d; })();
    let n = new Date();
    console.log((((__tavro_type_of(day) + __tavro_type_of(moment)) + __tavro_type_of(t)) + __tavro_type_of(n)));
    console.log(((((s.toUpperCase() + s.toLowerCase()) + s.trim()) + s.trimStart()) + s.trimEnd()));
    console.log((s.split(", ")).length);
    console.log(["a", "b"].join("-"));
    console.log(s.split("l").join("L"));
    console.log((((__tavro_pad(s, true, 15) + __tavro_pad(s, true, 15, "*")) + __tavro_pad(s, false, 15)) + __tavro_pad(s, false, 15, "*")));
    console.log((("l" === "") ? (s.length + 1) : (s.split("l").length - 1)));
    console.log(((s.repeat(2) + s.slice(7)) + s.slice(0, 5)));
    console.log((s.replace(/^([\s\S]?)([\s\S]*)$/u, (_, first, rest) => first.toUpperCase() + rest.toLowerCase()) + (s.toLowerCase().replace(/\b\w/g, c => c.toUpperCase()))));
    console.log(((Math.trunc(Number("12")) + 0) + Number("1.5")));
    console.log(((typeof "yes" === "string") ? ["true", "1", "yes", "y", "on"].includes("yes".trim().toLowerCase()) : Boolean("yes")));
    console.log((((/^[-+]?\d+(\.\d+)?$/.test(String("-1.5").trim())) && (/^[A-Za-z]+$/.test(String("abc")))) && (/^[A-Za-z0-9]+$/.test(String("a1")))));
    console.log((s.startsWith("He") && s.endsWith("ld")));
    console.log((s.indexOf("o") + xs.indexOf(1)));
    console.log((s.includes("World") && xs.includes(3)));
    console.log(xs.sort());
    console.log(xs.reverse());
    console.log(xs.slice(1));
    console.log(xs.slice(0, 1));
    xs.push(4);
    xs.splice(0, 0, 9);
    console.log(xs.splice(0, 1)[0]);
    xs.push(...[5, 6]);
    console.log((xs[0] + xs[xs.length - 1]));
    console.log(xs.slice());
    console.log(xs.pop());
    (Array.isArray(xs) ? (() => { const __i = xs.indexOf(5); if (__i >= 0) xs.splice(__i, 1); })() : delete xs[5]);
    console.log((Array.isArray(xs) ? (xs.length === 0) : (Object.keys(xs).length === 0)));
    (Array.isArray(xs) ? (xs.length = 0) : (() => { for (const __k in xs) { if (Object.prototype.hasOwnProperty.call(xs, __k)) delete xs[__k]; } })());
    console.log(Object.prototype.hasOwnProperty.call(d, "a"));
    console.log(d["a"]);
    console.log((Object.prototype.hasOwnProperty.call(d, "z") ? d["z"] : 0));
    console.log(Object.entries(d));
    console.log(Object.keys(d).length);
    console.log(({...d, ...{["b"]: 2}}));
    (d["c"] = 3);
    console.log(Object.keys(d));
    console.log(Object.values(d));
    (Array.isArray(d) ? (() => { const __i = d.indexOf("c"); if (__i >= 0) d.splice(__i, 1); })() : delete d["c"]);
    (Array.isArray(d) ? (d.length = 0) : (() => { for (const __k in d) { if (Object.prototype.hasOwnProperty.call(d, __k)) delete d[__k]; } })());
    console.log((Array.isArray(d) ? (d.length === 0) : (Object.keys(d).length === 0)));
}

if (typeof main === "function") {
    main();
}