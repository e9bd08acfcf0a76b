delete Object.prototype.__proto__;

function main() {
    let d = {["__proto__"]: 1, ["a"]: 2};
    let e = {[1]: "one"};
    let key = "k";
    console.log((d["a"] ?? 0));
    console.log(((Object.prototype.hasOwnProperty.call(d, "toString") ? d["toString"] : undefined) ?? 0));
    console.log(((Object.prototype.hasOwnProperty.call(d, key) ? d[key] : undefined) ?? 0));
    console.log(e[1]);
    d["a"] = 3;
    e[2] = "two";
    d[key] = 4;
    (d["__proto__"] = 5);
    d[key] += 1;
    console.log((d["__proto__"] + d[key]));
}

if (typeof main === "function") {
    main();
}