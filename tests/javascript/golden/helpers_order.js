const __tavro_fs = require("fs");
function __tavro_input(prompt) {
    if (prompt !== undefined) {
        process.stdout.write(String(prompt));
    }
    const chunks = [];
    const buf = Buffer.alloc(1);
    while (true) {
        const bytes = __tavro_fs.readSync(0, buf, 0, 1, null);
        if (bytes === 0) break;
        if (buf[0] === 10) break;
        if (buf[0] !== 13) chunks.push(buf[0]);
    }
    return Buffer.from(chunks).toString("utf8");
}

function __tavro_iter(collection) {
    if (Array.isArray(collection)) return collection;
    return Object.keys(collection);
}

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

function __tavro_len(value) {
    if (typeof value === "string" || Array.isArray(value)) return value.length;
    return Object.keys(value).length;
}

function main() {
    let n = 3;
    if ((n > 5)) {
        console.log("big");
    } else if ((n > 1)) {
        let name = __tavro_input("name? ");
        console.log(__tavro_type_of(name));
        let counts = {["a"]: 1};
        for (const key of __tavro_iter(counts)) {
            console.log(key);
        }
        console.log(__tavro_len(counts));
    }
}

if (typeof main === "function") {
    main();
}