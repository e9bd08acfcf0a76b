function __tavro_equal(a, b) {
    if (a === b) return true;
    if (Array.isArray(a) || Array.isArray(b)) {
        if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false;
        for (let i = 0; i < a.length; i++) {
            if (!__tavro_equal(a[i], b[i])) return false;
        }
        return true;
    }
    const dict = (value) => value !== null && typeof value === "object" && Object.getPrototypeOf(value) === Object.prototype;
    if (dict(a) || dict(b)) {
        if (!dict(a) || !dict(b)) return false;
        const keys = Object.keys(a);
        if (keys.length !== Object.keys(b).length) return false;
        for (const key of keys) {
            if (!Object.prototype.hasOwnProperty.call(b, key) || !__tavro_equal(a[key], b[key])) return false;
        }
        return true;
    }
    return a == b;
}

function __tavro_index_of(items, value) {
    for (let i = 0; i < items.length; i++) {
        if (__tavro_equal(items[i], value)) return i;
    }
    return -1;
}

function __tavro_plus(a, b) {
    if (typeof a === "string" || typeof b === "string") return a + b;
    if (Array.isArray(a) && Array.isArray(b)) return a.concat(b);
    const number = (value) => typeof value === "number" || typeof value === "boolean";
    if (number(a) && number(b)) return a + b;
    throw new TypeError("unsupported operand types for +");
}

function main() {
    let xs = [1, 2];
    let grid = [[1], [2]];
    let d = {["a"]: 1};
    console.log(__tavro_equal(xs, [1, 2]));
    console.log(((!__tavro_equal(xs, xs.slice())) || __tavro_equal(d, {["a"]: 1})));
    console.log(((__tavro_index_of(grid, [2]) !== -1) && (__tavro_index_of(grid, [1]) == 0)));
    (() => { const __i = __tavro_index_of(grid, [1]); if (__i >= 0) grid.splice(__i, 1); })();
    console.log((((1 == 1) && ("a" != "b")) && xs.includes(2)));
    let b = "x";
    console.log(__tavro_plus(b, 3));
    b = __tavro_plus(b, 1);
    console.log((1 + 2));
}

if (typeof main === "function") {
    main();
}